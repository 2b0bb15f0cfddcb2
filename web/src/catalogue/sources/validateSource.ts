// The check of a catalogue address before it is stored, step by step with its progress: the
// address, a GitHub page turned into its raw file, the fetch, the document's form (an array of
// 1 to 1000 apps with the required keys) and the apps' preparation (a category, an icon). A
// catalogue that needed no change is stored by address and fetched at every load; one that
// needed changes is stored as a snapshot of the prepared apps.
import { commandErrorText } from '../../platform/coreCommands';
import type { CatalogApp } from '../../shared/appContracts';
import { isGithubLink } from '../../shared/githubLinks';
import { isHttpAddress } from '../../shared/webAddress';
import { checkImage as pageImageCheck, type ImageCheck } from '../icons/checkImage';
import { getAppIcon, isUsableIcon } from '../icons/iconResolver';
import { fetchWithTimeout, type Wait } from './fetchWithTimeout';
import { convertGithubLink } from './githubConversion';

export const MAX_SOURCE_APPS = 1000;
const SOURCE_TIME_LIMIT_MS = 15000;

export interface ValidationProgress {
  /** Percent, 0 to 100; 0 hides the bar. */
  progress: number;
  status: string;
}

export interface SourceValidationResult {
  isValid: true;
  needsProcessing: boolean;
  /** The address that was fetched and passed: the one entered, or the raw file of a GitHub link. */
  sourceUrl: string;
  /** The prepared apps, when the catalogue needed changes. */
  processedData?: CatalogApp[];
}

export interface ValidationOptions {
  onProgress?: (progress: ValidationProgress) => void;
  checkImage?: ImageCheck;
  wait?: Wait;
}

const NETWORK_FAILURE_TEXT = [
  '无法连接到软件源，可能的原因：',
  '1. 网络连接问题',
  '2. 软件源服务器不可用',
  '3. 防火墙阻止了连接',
  '4. URL地址错误',
].join('\n');

const isRecord = (value: unknown): value is Record<string, unknown> =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

/** An app that can be listed: a record with a non-empty id, name, description and address, and a price. */
function hasRequiredKeys(app: unknown): boolean {
  return (
    isRecord(app) && !!app.id && !!app.name && !!app.description && 'price' in app && !!app.downloadUrl
  );
}

function checkForm(value: unknown): asserts value is Record<string, unknown>[] {
  if (!Array.isArray(value)) throw new Error('软件源格式无效，应为JSON数组');
  if (value.length === 0) throw new Error('软件源为空');
  if (value.length > MAX_SOURCE_APPS) throw new Error('软件源包含的应用数量过多，请确保少于1000个');
  const invalid = value.filter((app) => !hasRequiredKeys(app)).length;
  if (invalid > 0) throw new Error(`发现 ${invalid} 个无效应用，请确保所有应用都包含必要字段`);
}

function matchIcon(app: Record<string, unknown>): void {
  app.icon = getAppIcon({ ...app, icon: undefined });
  console.log(`为应用 ${String(app.name)} 自动匹配图标: ${app.icon}`);
}

/**
 * Prepares copies of the apps: a category where none is given, the resolver's icon where the
 * own icon is unusable. Own icons are tried only when the catalogue is stored as a snapshot
 * anyway: an icon that fails to load (perhaps only for the moment) never by itself turns a
 * source into a snapshot whose apps stop following the catalogue.
 */
async function prepareApps(
  apps: Record<string, unknown>[],
  checkImage: ImageCheck,
  report: (done: number) => void,
): Promise<{ prepared: Record<string, unknown>[]; changed: boolean }> {
  const prepared = apps.map((app) => ({ ...app }));
  const ownIcons: number[] = [];
  prepared.forEach((app, index) => {
    if (!app.category) {
      app.category = 'software';
      console.log(`应用 ${String(app.name)} 没有分类字段，默认设置为软件类别`);
    }
    if (isUsableIcon(app.icon)) ownIcons.push(index);
    else matchIcon(app);
  });
  const changed = JSON.stringify(apps) !== JSON.stringify(prepared);
  if (!changed) {
    report(apps.length);
    return { prepared, changed };
  }
  let done = apps.length - ownIcons.length;
  report(done);
  await Promise.all(
    ownIcons.map(async (index) => {
      if (!(await checkImage(prepared[index].icon))) matchIcon(prepared[index]);
      done += 1;
      report(done);
    }),
  );
  return { prepared, changed };
}

/** Resolves with the verdict on a catalogue address; every failure rejects with "验证失败: " and the reason. */
export async function validateSource(entered: string, options: ValidationOptions = {}): Promise<SourceValidationResult> {
  const { onProgress = () => {}, checkImage = pageImageCheck, wait } = options;
  const step = (progress: number, status: string) => onProgress({ progress, status });
  try {
    step(10, '正在验证URL格式...');
    if (!isHttpAddress(entered)) throw new Error('URL格式无效');

    step(20, '正在处理GitHub链接...');
    const address = isGithubLink(entered) ? await convertGithubLink(entered, wait) : entered;

    step(30, '正在连接到软件源...');
    console.log('正在验证软件源:', address);
    let response;
    try {
      response = await fetchWithTimeout(address, SOURCE_TIME_LIMIT_MS, 3, wait);
    } catch (error) {
      if (commandErrorText(error).includes('网络连接失败')) throw new Error(NETWORK_FAILURE_TEXT);
      throw error;
    }

    // The size was checked on the received text, before it was parsed.
    step(40, '正在检查文件大小...');
    step(50, '正在下载软件源数据...');
    await response.text();
    step(60, '正在解析JSON数据...');
    const value = await response.json();

    step(70, '正在验证数据结构...');
    checkForm(value);

    step(80, '正在处理应用数据...');
    const count = value.length;
    const { prepared, changed } = await prepareApps(value, checkImage, (done) =>
      step(80 + (done / count) * 15, `正在处理应用 ${done}/${count}...`),
    );

    step(95, '正在完成处理...');
    step(100, changed ? '处理完成！' : '验证完成！');
    return changed
      ? { isValid: true, needsProcessing: true, sourceUrl: address, processedData: prepared as CatalogApp[] }
      : { isValid: true, needsProcessing: false, sourceUrl: address };
  } catch (error) {
    console.error('验证软件源失败:', error);
    step(0, '');
    throw new Error(`验证失败: ${commandErrorText(error)}`);
  }
}
