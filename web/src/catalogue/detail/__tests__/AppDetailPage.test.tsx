import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import i18next from 'i18next';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import '../../../i18n/translator';
import type { AppDetailPageProps, AppDownloadState, CatalogApp } from '../../../shared/appContracts';
import { installFakeBridge, type FakeBridge } from '../../../platform/__tests__/fakeBridge';
import AppDetailPage from '../AppDetailPage';

const LINUX = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15';
const WINDOWS = 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36';

let states: Record<string, AppDownloadState>;
let props: AppDetailPageProps;

function page(app: CatalogApp, agent = LINUX) {
  vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue(agent);
  props = {
    app,
    theme: 'light',
    onBack: vi.fn(),
    onDownload: vi.fn(async () => {}),
    getDownloadState: vi.fn((key: string) => states[key] ?? { status: 'idle', progress: 0, speed: '', taskId: null }),
    handleDownloadControl: vi.fn(async () => {}),
    getDownloadButtonText: vi.fn((key: string) => `label of ${key}`),
    formatFileSize: vi.fn((bytes: unknown) => `${bytes} bytes`),
  };
  const view = render(<AppDetailPage {...props} />);
  return { ...view, redraw: () => view.rerender(<AppDetailPage {...props} />) };
}

// The core passes every picture but those of a "refused" address, and serves it from its origin.
const checked = (url: string) => `app://localhost/pictures/${encodeURIComponent(url)}`;

let bridge: FakeBridge;

beforeEach(async () => {
  bridge = installFakeBridge({
    vet_picture: ({ url }) => {
      if (String(url).includes('refused')) throw '图片不可用: too large to decode: 23000x23000';
      return checked(String(url));
    },
  });
  states = {};
  await i18next.changeLanguage('zh-CN');
});
afterEach(() => vi.restoreAllMocks());

const base: CatalogApp = { id: 'abc', name: '像素画板', description: '画像素', developer: '澜岳', price: 0 };
const text = (testId: string) => screen.getByTestId(testId).textContent;

describe('what the page shows', () => {
  it.each([
    [{ price: 0 }, '免费'],
    [{ price: 9.9 }, '¥9.9'],
    [{ price: 12 }, '¥12'],
    [{ price: '0' }, '¥0'],
  ])('price %j as %s', (change, shown) => {
    page({ ...base, ...change });
    expect(text('detail-price')).toBe(shown);
  });

  it.each([
    ['software', '软件', 'rgb(0, 102, 204)'],
    ['games', '游戏', 'rgb(52, 199, 89)'],
    ['ai-models', 'AI模型', 'rgb(175, 82, 222)'],
    ['tooldown', '其他', 'rgb(153, 153, 153)'],
    ['Games', '其他', 'rgb(153, 153, 153)'],
    [undefined, '其他', 'rgb(153, 153, 153)'],
  ])('category %s: badge %s', (category, label, colour) => {
    page({ ...base, category });
    const badge = screen.getByText(label);
    expect(getComputedStyle(badge).backgroundColor).toBe(colour);
  });

  it('falls back for empty texts and shows a version', () => {
    const view = page({ ...base, developer: '', description: '', version: '' });
    expect(screen.getByText('未知开发者')).toBeTruthy();
    expect(screen.getByText('暂无介绍')).toBeTruthy();
    expect(view.container.textContent).not.toContain('版本');
    view.unmount();
    page({ ...base, version: '2.1.0' });
    expect(screen.getByText(/版本 2\.1\.0/)).toBeTruthy();
  });

  it('shows the icon the core checked', async () => {
    page({ ...base, icon: 'http://127.0.0.1:9/icon.png' });
    expect(screen.queryByTestId('detail-icon')).toBeNull(); // the empty box while it is checked
    const icon = await screen.findByTestId('detail-icon');
    expect(icon.getAttribute('src')).toBe(checked('http://127.0.0.1:9/icon.png'));
  });

  it('shows the letter tile for an icon the core refuses', async () => {
    page({ ...base, icon: 'http://127.0.0.1:9/refused.png' });
    const icon = await screen.findByTestId('detail-icon');
    expect(decodeURIComponent(icon.getAttribute('src')!)).toContain('>像</text>');
  });

  it('shows the empty icon box for a record without an icon, the tile for an unusable one', () => {
    const view = page(base);
    expect(screen.queryByTestId('detail-icon')).toBeNull();
    view.unmount();
    page({ ...base, icon: '' });
    expect(screen.getByTestId('detail-icon').getAttribute('src')).toMatch(/^data:image\/svg\+xml/);
  });

  // The core may have let a picture it checked go from its store: one that fails to load is
  // asked for once more, and one that fails again gives way.
  it.each([
    {
      picture: 'icon',
      address: 'http://127.0.0.1:9/missing-icon.png',
      record: (address: string) => ({ icon: address }),
      image: () => screen.queryByTestId('detail-icon') as HTMLImageElement | null,
      givenWay: () => {
        const tile = screen.getByTestId('detail-icon');
        expect(decodeURIComponent(tile.getAttribute('src')!)).toContain('>像</text>');
        expect((tile as HTMLImageElement).alt).toBe('像素画板');
        fireEvent.error(tile);
        expect(screen.getByTestId('detail-icon')).toBe(tile);
      },
    },
    {
      picture: 'screenshot',
      address: 'http://127.0.0.1:9/missing-screenshot.png',
      record: (address: string) => ({ screenshot: address }),
      image: () => screen.getByTestId('screenshot-frame').querySelector('img'),
      givenWay: () => {
        expect(screen.getByTestId('screenshot-frame').querySelector('img')).toBeNull();
        expect(screen.getByText('应用截图')).toBeTruthy();
      },
    },
  ])('asks once more for the $picture that fails to load, then gives it up', async ({ address, record, image, givenWay }) => {
    const asked = () => bridge.calls.filter((call) => call.cmd === 'vet_picture' && call.args.url === address).length;
    page({ ...base, ...record(address) });
    await waitFor(() => expect(image()?.getAttribute('src')).toBe(checked(address)));
    const first = image()!;
    fireEvent.error(first);
    await waitFor(() => expect(asked()).toBe(2));
    // The browser loads the address anew only into a new element.
    await waitFor(() => expect(image()?.getAttribute('src')).toBe(checked(address)));
    expect(image()).not.toBe(first);
    fireEvent.error(image()!);
    givenWay();
    await new Promise((done) => setTimeout(done, 20));
    expect(asked()).toBe(2);
  });

  it('shows no screenshot the core refuses, and keeps its heading', async () => {
    page({ ...base, screenshot: 'http://127.0.0.1:9/refused-shot.png' });
    await waitFor(() => expect(bridge.calls).toContainEqual({ cmd: 'vet_picture', args: { url: 'http://127.0.0.1:9/refused-shot.png', kind: 'screenshot' } }));
    await act(async () => {});
    expect(screen.getByTestId('screenshot-frame').querySelector('img')).toBeNull();
    expect(screen.getByText('应用截图')).toBeTruthy();
  });

  it('goes back', () => {
    page(base);
    fireEvent.click(screen.getByText('返回列表'));
    expect(props.onBack).toHaveBeenCalledTimes(1);
  });
});

describe('an app without builds', () => {
  it.each([undefined, null, 'all', ['x']])('downloads %j: one "下载" button for the app itself, whatever its state', (downloads) => {
    states = { abc: { status: 'downloading', progress: 40 } };
    page({ ...base, downloads: downloads as CatalogApp['downloads'] });
    expect(screen.queryByTestId('version-selector')).toBeNull();
    const plain = screen.getByTestId('plain-download');
    expect(plain.textContent).toBe('下载');
    fireEvent.click(plain);
    expect(props.onDownload).toHaveBeenCalledWith(expect.objectContaining({ id: 'abc' }));
  });
});

describe('the version selector', () => {
  const builds: CatalogApp = {
    ...base,
    source: { name: 's', url: 'http://127.0.0.1:9/store/app.json' },
    downloads: {
      macos: { universal: { url: '', filename: '', size: '' } },
      windows: {
        x64: { url: 'http://127.0.0.1:9/x64.exe', filename: 'x64.exe', size: '64 KB' },
        x86: { url: 'http://127.0.0.1:9/x86.exe', filename: '', size: '' },
      },
      linux: {
        arm64_deb: { url: '   ', filename: 'arm.deb', size: '1 MB' },
        x64_deb: { url: 'http://127.0.0.1:9/amd64.deb', filename: 'amd64.deb', size: '32 KB' },
      },
    },
    systemRequirements: { macos: 'macOS 13', linux: 'Debian 12' },
  };
  const tabs = () => screen.getAllByRole('button', { pressed: false }).concat(screen.getAllByRole('button', { pressed: true }));
  const activeTab = () => screen.getByRole('button', { pressed: true }).textContent;
  const tiles = () => screen.getAllByTestId('architecture-tile');
  const download = () => screen.getByTestId('variant-download') as HTMLButtonElement;

  it('picks the web view platform and its first offered build, marking the others', () => {
    page(builds);
    expect(tabs().map((tab) => tab.textContent).sort()).toEqual(['Linux', 'Windows', 'macOS'].sort());
    expect(activeTab()).toBe('Linux');
    const [arm, amd] = tiles();
    expect(arm.textContent).toBe('DEB 包 (ARM64)（不适配）暂不支持此架构');
    expect(amd.textContent).toBe('DEB 包 (x64)32 KBamd64.deb');
    expect(text('variant-details')).toBe('文件名:amd64.deb文件大小:32 KB平台:Linux (DEB 包 (x64))');
    expect(screen.getByText('Debian 12')).toBeTruthy();
    expect(download().textContent).toBe('label of abc_linux_x64_deb');
  });

  it("downloads the chosen build with its own address, under its own key", () => {
    vi.spyOn(console, 'info').mockImplementation(() => {});
    page({ ...builds, directDownloadPath: '/files/any.exe' }, WINDOWS);
    expect(activeTab()).toBe('Windows');
    fireEvent.click(tiles()[1]);
    expect(text('variant-details')).toBe('文件名:文件大小:平台:Windows (x86 (32位))');
    expect(tiles()[1].textContent).toBe('x86 (32位)未知大小未知文件名');
    fireEvent.click(download());
    expect(props.onDownload).toHaveBeenCalledWith(
      expect.objectContaining({
        id: 'abc_windows_x86',
        originalId: 'abc',
        downloadUrl: 'http://127.0.0.1:9/x86.exe',
        originalDownloadUrl: 'http://127.0.0.1:9/store/files/any.exe',
        platform: 'windows',
        architecture: 'x86',
      }),
    );
  });

  it('keeps the chosen build when the active platform is pressed again, re-chooses on another platform', () => {
    page(builds, WINDOWS);
    fireEvent.click(tiles()[1]);
    fireEvent.click(screen.getByRole('button', { name: 'Windows' }));
    expect(download().textContent).toBe('label of abc_windows_x86');
    fireEvent.click(screen.getByRole('button', { name: 'Linux' }));
    fireEvent.click(screen.getByRole('button', { name: 'Windows' }));
    expect(download().textContent).toBe('label of abc_windows_x64');
  });

  it('a platform without an offered build: not supported, its requirements still shown, no download', () => {
    page(builds);
    fireEvent.click(screen.getByRole('button', { name: 'macOS' }));
    expect(text('not-supported')).toBe('⚠️该系统暂不适配macOS 系统的安装包暂未提供，请选择其他系统或等待后续更新');
    expect(screen.getByText('macOS 13')).toBeTruthy();
    expect(screen.queryByTestId('variant-details')).toBeNull();
    expect(download().disabled).toBe(true);
    expect(download().textContent).toBe('label of abc_macos_universal');
    fireEvent.click(screen.getByRole('button', { name: 'Linux' }));
    expect(download().textContent).toBe('label of abc_linux_x64_deb');
  });

  it('an empty set of builds: the heading and a disabled button under the app key', () => {
    page({ ...base, downloads: {} });
    expect(screen.getByText('选择下载版本')).toBeTruthy();
    expect(screen.queryAllByTestId('architecture-tile')).toHaveLength(0);
    expect(screen.queryByTestId('not-supported')).toBeNull();
    expect(download().disabled).toBe(true);
    expect(download().textContent).toBe('label of abc');
  });

  it.each([
    ['downloading', 'pause'],
    ['paused', 'resume'],
    ['completed', 'open'],
  ] as const)('%s: the button asks the controller to %s the build', (status, action) => {
    states = { abc_linux_x64_deb: { status, progress: 50 } };
    page(builds);
    fireEvent.click(download());
    expect(props.handleDownloadControl).toHaveBeenCalledWith(
      expect.objectContaining({ id: 'abc_linux_x64_deb', originalId: 'abc', platform: 'linux', architecture: 'x64_deb' }),
      action,
    );
    expect(props.onDownload).not.toHaveBeenCalled();
  });

  it('follows the state through its dropdown, opened by a secondary click once it is not idle', () => {
    const view = page(builds);
    fireEvent.contextMenu(download());
    expect(screen.queryByTestId('variant-dropdown')).toBeNull();
    states = { abc_linux_x64_deb: { status: 'downloading', progress: 36.6, speed: '1.5 MB/s', totalSize: 0 } };
    view.redraw();
    expect(download().textContent).toBe('下载中37%');
    fireEvent.contextMenu(download());
    expect(text('variant-dropdown')).toBe('状态: 下载中进度: 36.6%速度: 1.5 MB/s暂停取消');
    fireEvent.click(screen.getByText('取消'));
    expect(props.handleDownloadControl).toHaveBeenLastCalledWith(expect.objectContaining({ id: 'abc_linux_x64_deb' }), 'cancel');
    states = { abc_linux_x64_deb: { status: 'completed', progress: 100, totalSize: 2048 } };
    view.redraw();
    expect(text('variant-dropdown')).toBe('状态: 已完成进度: 100%大小: 2048 bytes打开');
    states = {};
    view.redraw();
    expect(screen.queryByTestId('variant-dropdown')).toBeNull();
    states = { abc_linux_x64_deb: { status: 'paused', progress: 10 } };
    view.redraw();
    expect(screen.getByTestId('variant-dropdown')).toBeTruthy();
  });

  it.each(['pausing', 'resuming'] as const)('%s: the button is disabled', (status) => {
    states = { abc_linux_x64_deb: { status, progress: 10 } };
    page(builds);
    expect(download().disabled).toBe(true);
  });
});
