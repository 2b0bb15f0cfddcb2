// Imported catalogue files read and prepared, each on its own: a file that cannot be read,
// parsed or prepared is left out with the reason, and the others go on.
import type { CatalogApp } from '../../shared/appContracts';
import { SOURCE_SIZE_LIMIT_BYTES } from '../../shared/sourceSizeLimit';
import { getAppIcon } from '../icons/iconResolver';
import { parseCatalogueText, SourceTooLargeError } from './catalogueText';

/** Why a file was left out; each has a text in the tables. */
export type ImportFailure = 'tooLarge' | 'read' | 'parse' | 'notArray' | 'process';

export interface ReadFile {
  fileName: string;
  data: CatalogApp[];
}

export interface FailedFile {
  fileName: string;
  reason: ImportFailure;
}

export interface ReadResult {
  /** In the order the files were given. */
  read: ReadFile[];
  failed: FailedFile[];
}

/** Only names ending in ".json", letters compared exactly. */
export const isCatalogueFileName = (name: string) => name.endsWith('.json');

/** A category where none is given; the resolver's icon where there is no icon at all. */
function prepareApp(app: unknown): CatalogApp {
  if (typeof app !== 'object' || app === null || Array.isArray(app)) {
    throw new TypeError(`应用不是对象: ${JSON.stringify(app)}`);
  }
  const copy: Record<string, unknown> = { ...app };
  if (!copy.category) copy.category = 'software';
  if (copy.icon === undefined || copy.icon === null || copy.icon === '') copy.icon = getAppIcon(copy);
  return copy as CatalogApp;
}

/** The file's text, decoded as UTF-8. */
function readText(file: File): Promise<string> {
  return new Promise((resolve, reject) => {
    const reader = new FileReader();
    reader.onload = () => resolve(String(reader.result));
    reader.onerror = () => reject(reader.error);
    reader.readAsText(file, 'UTF-8');
  });
}

async function readOne(file: File): Promise<ReadFile | FailedFile> {
  const fileName = file.name;
  if (file.size > SOURCE_SIZE_LIMIT_BYTES) return { fileName, reason: 'tooLarge' };
  let text: string;
  try {
    text = await readText(file);
  } catch (error) {
    console.error(`读取文件 ${fileName} 失败:`, error);
    return { fileName, reason: 'read' };
  }
  let value: unknown;
  try {
    value = parseCatalogueText(text);
  } catch (error) {
    if (error instanceof SourceTooLargeError) return { fileName, reason: 'tooLarge' };
    console.error(`解析文件 ${fileName} 失败:`, error);
    return { fileName, reason: 'parse' };
  }
  if (!Array.isArray(value)) return { fileName, reason: 'notArray' };
  try {
    return { fileName, data: value.map(prepareApp) };
  } catch (error) {
    console.error(`处理文件 ${fileName} 失败:`, error);
    return { fileName, reason: 'process' };
  }
}

/** Reads every file at once; the result keeps the order in which they were given. */
export async function readSourceFiles(files: readonly File[]): Promise<ReadResult> {
  const results = await Promise.all(files.map(readOne));
  return {
    read: results.filter((result): result is ReadFile => 'data' in result),
    failed: results.filter((result): result is FailedFile => 'reason' in result),
  };
}
