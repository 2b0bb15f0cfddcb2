// The builds of a catalogue app (`downloads`: platform → architecture → build) and the records
// the selector hands to the download controller.
import { appKey, type CatalogApp, type DownloadVariant, type VariantApp } from '../../shared/appContracts';
import { isHttpAddress } from '../../shared/webAddress';
import { buildLineText } from '../display/catalogTexts';

const PLATFORM_LABELS: Record<string, string> = { windows: 'Windows', macos: 'macOS', linux: 'Linux' };

const ARCHITECTURE_LABELS: Record<string, string> = {
  x64: 'x64 (64位)',
  x86: 'x86 (32位)',
  arm64: 'ARM64',
  universal: '通用版本',
  intel: 'Intel 芯片',
  apple_silicon: 'Apple Silicon (M1/M2)',
  x64_deb: 'DEB 包 (x64)',
  x64_rpm: 'RPM 包 (x64)',
  x64_tar: 'TAR 包 (x64)',
  arm64_deb: 'DEB 包 (ARM64)',
  arm64_rpm: 'RPM 包 (ARM64)',
  arm64_tar: 'TAR 包 (ARM64)',
};

const own = (table: Record<string, string>, key: string) =>
  Object.prototype.hasOwnProperty.call(table, key) ? table[key] : buildLineText(key);

export const platformLabel = (key: string) => own(PLATFORM_LABELS, key);
export const architectureLabel = (key: string) => own(ARCHITECTURE_LABELS, key);

export type Builds = Record<string, DownloadVariant>;

/** A build is offered when its address, trimmed, is a web address. */
export function isVariantSupported(variant: DownloadVariant | undefined): variant is DownloadVariant & { url: string } {
  return typeof variant?.url === 'string' && isHttpAddress(variant.url.trim());
}

export function hasSupportedVariant(builds: Builds | undefined): boolean {
  return builds !== undefined && Object.values(builds).some(isVariantSupported);
}

/** The web view's platform by plain substring tests on the lower-cased agent, in this order. */
export function detectPlatform(userAgent: string): string | null {
  const agent = userAgent.toLowerCase();
  if (agent.includes('win')) return 'windows';
  if (agent.includes('mac')) return 'macos';
  if (agent.includes('linux')) return 'linux';
  return null;
}

/** The detected platform when the app offers it, else the app's first platform ('' for none). */
export function initialPlatform(downloads: Record<string, Builds>, userAgent: string): string {
  const keys = Object.keys(downloads);
  const detected = detectPlatform(userAgent);
  if (detected !== null && keys.includes(detected)) return detected;
  return keys[0] ?? '';
}

/** The platform's first offered build, else its first key ('' when it has none). */
export function initialArchitecture(builds: Builds | undefined): string {
  if (!builds) return '';
  const entries = Object.entries(builds);
  const offered = entries.find(([, variant]) => isVariantSupported(variant));
  return (offered ?? entries[0])?.[0] ?? '';
}

/** The key a build's download is kept under: id_platform_architecture, or the app's own key. */
export function variantKey(app: CatalogApp, platform: string, architecture: string): string {
  return platform && architecture ? `${appKey(app)}_${platform}_${architecture}` : appKey(app);
}

/**
 * The address formed from the app's `directDownloadPath` and its source's address: the source
 * address up to its last "/" (exclusive), then the path as written. Null when either is missing
 * or the result is not a web address (a local source's address names no server folder).
 */
export function directDownloadAddress(app: CatalogApp): string | null {
  const path = app.directDownloadPath;
  const base = app.source?.url;
  if (typeof path !== 'string' || path === '' || typeof base !== 'string' || base === '') return null;
  const slash = base.lastIndexOf('/');
  const address = (slash < 0 ? base : base.slice(0, slash)) + path;
  return isHttpAddress(address) ? address : null;
}

/**
 * The record that downloads one build under its own key. The build downloads its own address;
 * the direct-path address, when the app has one, is only the second address tried.
 */
export function buildVariantApp(
  app: CatalogApp,
  platform: string,
  architecture: string,
  variant: DownloadVariant & { url: string },
): VariantApp {
  const own = variant.url.trim();
  const direct = directDownloadAddress(app);
  if (direct !== null) console.info('使用直接下载路径:', direct);
  const record: VariantApp = {
    ...app,
    id: variantKey(app, platform, architecture),
    originalId: app.id,
    downloadUrl: own,
    originalDownloadUrl: direct ?? own,
    size: variant.size,
    platform,
    architecture,
  };
  // The app's own file name belongs to another build.
  if (typeof variant.filename === 'string' && variant.filename !== '') record.filename = variant.filename;
  else delete record.filename;
  return record;
}

/** The record for pause, resume, cancel and open: the app under the build's key. */
export function controlRecord(app: CatalogApp, platform: string, architecture: string): CatalogApp {
  return { ...app, id: variantKey(app, platform, architecture), originalId: app.id, platform, architecture };
}
