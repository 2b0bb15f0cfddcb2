import { afterEach, describe, expect, it, vi } from 'vitest';
import type { CatalogApp } from '../../../shared/appContracts';
import {
  architectureLabel,
  buildVariantApp,
  controlRecord,
  detectPlatform,
  directDownloadAddress,
  initialArchitecture,
  initialPlatform,
  isVariantSupported,
  platformLabel,
  variantKey,
} from '../variants';

afterEach(() => vi.restoreAllMocks());

const WINDOWS = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Edg/120.0';
const MAC = 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko)';
const LINUX = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15';

describe('labels', () => {
  it.each([
    ['windows', 'Windows'],
    ['macos', 'macOS'],
    ['linux', 'Linux'],
    ['haiku', 'haiku'],
    ['constructor', 'constructor'],
  ])('platform %s is %s', (key, label) => expect(platformLabel(key)).toBe(label));

  it.each([
    ['x64', 'x64 (64位)'],
    ['x86', 'x86 (32位)'],
    ['arm64', 'ARM64'],
    ['universal', '通用版本'],
    ['intel', 'Intel 芯片'],
    ['apple_silicon', 'Apple Silicon (M1/M2)'],
    ['x64_deb', 'DEB 包 (x64)'],
    ['x64_rpm', 'RPM 包 (x64)'],
    ['arm64_tar', 'TAR 包 (ARM64)'],
    ['riscv64', 'riscv64'],
    ['__proto__', '__proto__'],
  ])('architecture %s is %s', (key, label) => expect(architectureLabel(key)).toBe(label));
});

describe('default choice', () => {
  it.each([
    ['a Windows agent picks windows though it stands second', WINDOWS, ['macos', 'windows'], 'windows'],
    ['a Mac agent', MAC, ['windows', 'macos'], 'macos'],
    ['the Linux web view', LINUX, ['windows', 'macos', 'linux'], 'linux'],
    ['a detected platform the app lacks takes the first', LINUX, ['macos', 'windows'], 'macos'],
    ['an agent naming none takes the first', 'SomeBrowser/1.0', ['linux', 'windows'], 'linux'],
    ['no platforms', WINDOWS, [], ''],
  ])('%s', (_name, agent, platforms, chosen) => {
    const downloads = Object.fromEntries(platforms.map((key) => [key, {}]));
    expect(initialPlatform(downloads, agent)).toBe(chosen);
  });

  it('detects by plain substrings in order: "win" before "mac"', () => {
    expect(detectPlatform('darwin-mac')).toBe('windows');
    expect(detectPlatform('LINUX')).toBe('linux');
  });

  it.each([
    ['the first offered build', { a: { url: '' }, b: { url: '   ' }, c: { url: 'http://h/c' }, d: { url: 'http://h/d' } }, 'c'],
    ['the first key when none is offered', { a: { url: '' }, b: {} }, 'a'],
    ['a build of another scheme is not offered', { a: { url: 'file:///etc/passwd' }, b: { url: 'https://h/b' } }, 'b'],
    ['none for no builds', {}, ''],
    ['none for no platform entry', undefined, ''],
  ])('architecture: %s', (_name, builds, chosen) => expect(initialArchitecture(builds)).toBe(chosen));

  it.each([
    [{ url: 'http://h/a' }, true],
    [{ url: ' http://h/a ' }, true],
    [{ url: ' ' }, false],
    [{ url: '' }, false],
    [{}, false],
    [undefined, false],
    [{ url: 'javascript:alert(1)' }, false],
  ])('%j is offered: %j', (variant, offered) => expect(isVariantSupported(variant)).toBe(offered));
});

describe('the records handed to the controller', () => {
  const app: CatalogApp = {
    id: 'abc',
    name: 'ABC',
    filename: 'abc-setup.exe',
    downloadUrl: 'http://127.0.0.1:9/abc.exe',
    source: { name: 's', url: 'http://127.0.0.1:9/store/app.json' },
  };

  it('keys a build as id_platform_architecture, or the app when either is missing', () => {
    expect(variantKey(app, 'linux', 'x64_deb')).toBe('abc_linux_x64_deb');
    expect(variantKey({ ...app, id: 6 }, 'windows', 'x64')).toBe('6_windows_x64');
    expect(variantKey(app, 'linux', '')).toBe('abc');
    expect(variantKey(app, '', '')).toBe('abc');
  });

  it("downloads the chosen build's own address and file name", () => {
    const variant = { url: ' http://127.0.0.1:9/abc-x86.exe ', filename: 'abc-x86.exe', size: '48 KB' };
    expect(buildVariantApp(app, 'windows', 'x86', variant)).toEqual({
      ...app,
      id: 'abc_windows_x86',
      originalId: 'abc',
      downloadUrl: 'http://127.0.0.1:9/abc-x86.exe',
      originalDownloadUrl: 'http://127.0.0.1:9/abc-x86.exe',
      filename: 'abc-x86.exe',
      size: '48 KB',
      platform: 'windows',
      architecture: 'x86',
    });
  });

  it("never hands on the app's file name for a build without one", () => {
    const record = buildVariantApp(app, 'linux', 'x64_deb', { url: 'http://127.0.0.1:9/abc.deb', filename: '' });
    expect(record).not.toHaveProperty('filename');
  });

  it('tries the direct path only as the second address', () => {
    vi.spyOn(console, 'info').mockImplementation(() => {});
    const direct = { ...app, directDownloadPath: '/files/abc.exe' };
    const record = buildVariantApp(direct, 'windows', 'x64', { url: 'http://127.0.0.1:9/abc-x64.exe' });
    expect(record.downloadUrl).toBe('http://127.0.0.1:9/abc-x64.exe');
    expect(record.originalDownloadUrl).toBe('http://127.0.0.1:9/store/files/abc.exe');
    expect(console.info).toHaveBeenCalledWith('使用直接下载路径:', 'http://127.0.0.1:9/store/files/abc.exe');
  });

  it.each([
    ['a folder address loses only its last "/"', 'http://h/store/', '/f.exe', 'http://h/store/f.exe'],
    ['a path without "/" joins the last folder name', 'http://h/store/app.json', 'f.exe', 'http://h/storef.exe'],
    ['the cut counts the query too', 'http://h/a/app.json?from=x/y', '/f', 'http://h/a/app.json?from=x/f'],
    ['no source address', undefined, '/f.exe', null],
    ['a local source names no server folder', 'blob:app://localhost/1234', '/f.exe', null],
    ['no path', 'http://h/store/app.json', undefined, null],
  ])('direct path: %s', (_name, sourceUrl, path, address) => {
    const record: CatalogApp = {
      id: 1,
      name: 'n',
      directDownloadPath: path,
      source: sourceUrl === undefined ? undefined : { name: 's', url: sourceUrl },
    };
    expect(directDownloadAddress(record)).toBe(address);
  });

  it('controls a build under its key and keeps the catalogue id', () => {
    expect(controlRecord(app, 'linux', 'x64_deb')).toMatchObject({
      id: 'abc_linux_x64_deb',
      originalId: 'abc',
      platform: 'linux',
      architecture: 'x64_deb',
    });
  });
});
