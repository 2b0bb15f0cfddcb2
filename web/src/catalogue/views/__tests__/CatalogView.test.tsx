import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import '../../../i18n/translator';
import i18next from 'i18next';
import type { AppDownloads, AppDownloadState, CatalogApp, DownloadController } from '../../../shared/appContracts';
import { installFakeBridge, type FakeBridge } from '../../../platform/__tests__/fakeBridge';
import { CatalogView } from '../CatalogView';

function makeController(): DownloadController {
  return {
    getDownloadState: vi.fn(() => ({ status: 'idle' as const, progress: 0, speed: '', taskId: null })),
    getAppActionState: vi.fn(() => ({ action: '下载' as const, isInstalled: false })),
    getDownloadButtonText: vi.fn((key: string) => `label of ${key}`),
    formatFileSize: vi.fn((bytes: unknown) => `${bytes} bytes`),
    handleDownload: vi.fn(async () => {}),
    handleDownloadControl: vi.fn(async () => {}),
    handleCompletedAction: vi.fn(async () => {}),
    checkInstallStatus: vi.fn(async () => {}),
    handleDownloadRemoved: vi.fn(),
  };
}

let controller: DownloadController;
let onSelect: ReturnType<typeof vi.fn>;
let bridge: FakeBridge;

// The core passes every picture but those of a "refused" address, and serves it from its origin.
const checked = (url: string) => `app://localhost/pictures/${encodeURIComponent(url)}`;

beforeEach(async () => {
  bridge = installFakeBridge({
    vet_picture: ({ url }) => {
      if (String(url).includes('refused')) throw '图片不可用: too large to decode: 23000x23000';
      return checked(String(url));
    },
  });
  controller = makeController();
  onSelect = vi.fn();
  await i18next.changeLanguage('zh-CN');
});
afterEach(() => vi.restoreAllMocks());

function draw(apps: CatalogApp[], downloads: Partial<AppDownloads> = {}, layout: 'grid' | 'list' = 'grid', openDropdownId: string | null = null) {
  const props = {
    layout,
    apps,
    displayedApps: apps,
    theme: 'light',
    openDropdownId,
    downloads: { controller, downloadStates: {}, appActionStates: {}, ...downloads },
    onSelect,
    covered: false,
  };
  const view = render(<CatalogView {...props} />);
  return { ...view, redraw: (next: Partial<typeof props>) => view.rerender(<CatalogView {...props} {...next} />) };
}

const app: CatalogApp = { id: 'a', name: 'Alpha', description: 'first app', developer: 'Dev', price: 0 };
const state = (status: AppDownloadState['status'], extra: Partial<AppDownloadState> = {}): AppDownloadState => ({
  status,
  progress: 0,
  ...extra,
});
const button = () => screen.getByTestId('download-button') as HTMLButtonElement;

describe('the download button', () => {
  it.each([
    ['idle', 'handleDownload', undefined],
    ['preparing', 'handleDownload', undefined],
    ['failed', 'handleDownload', undefined],
    ['cancelled', 'handleDownload', undefined],
    ['downloading', 'handleDownloadControl', 'pause'],
    ['paused', 'handleDownloadControl', 'resume'],
    ['completed', 'handleCompletedAction', undefined],
  ] as const)('%s: a press calls %s %s and never opens the page', (status, call, action) => {
    draw([app], { downloadStates: { a: state(status) } });
    fireEvent.click(button());
    const fn = controller[call] as ReturnType<typeof vi.fn>;
    expect(fn).toHaveBeenCalledTimes(1);
    expect(fn.mock.calls[0]).toEqual(action ? [app, action] : [app]);
    expect(onSelect).not.toHaveBeenCalled();
  });

  it.each(['pausing', 'resuming'] as const)('%s: disabled, labelled by the controller', (status) => {
    draw([app], { downloadStates: { a: state(status) } });
    expect(button().disabled).toBe(true);
    expect(button().textContent).toBe('label of a');
  });

  it('shows the rounded progress while downloading', () => {
    draw([app], { downloadStates: { a: state('downloading', { progress: 36.6 }) } });
    expect(button().textContent).toBe('37%');
    expect(button().querySelector<HTMLElement>('.download-progress-bar')!.style.width).toBe('36.6%');
  });

  it('keys a numeric id by its text', () => {
    draw([{ ...app, id: 6 }], { downloadStates: { '6': state('paused') } });
    fireEvent.click(button());
    expect(controller.handleDownloadControl).toHaveBeenCalledWith(expect.objectContaining({ id: 6 }), 'resume');
  });

  it('a click elsewhere on the card opens the app', () => {
    draw([app]);
    fireEvent.click(screen.getByText('first app'));
    expect(onSelect).toHaveBeenCalledWith(app);
  });
});

describe('the dropdown', () => {
  const lines = () => [...document.querySelectorAll('.dropdown-status span')].map((line) => line.textContent);
  const actions = () => [...document.querySelectorAll<HTMLButtonElement>('.dropdown-action')];

  it('of a download whose size is unknown: status, progress and the speed as the core wrote it', () => {
    draw([app], { downloadStates: { a: state('downloading', { progress: 12, speed: '0.0 B/s', totalSize: 0 }) } }, 'grid', 'a');
    expect(lines()).toEqual(['状态: 下载中', '进度: 12%', '速度: 0.0 B/s']);
    expect(actions().map((b) => b.textContent)).toEqual(['暂停', '取消']);
    fireEvent.click(actions()[0]);
    fireEvent.click(actions()[1]);
    expect(vi.mocked(controller.handleDownloadControl).mock.calls).toEqual([
      [app, 'pause'],
      [app, 'cancel'],
    ]);
    expect(onSelect).not.toHaveBeenCalled();
  });

  it('of a completed download: the size, the action label, and a refresh of the install state', () => {
    draw(
      [app],
      {
        downloadStates: { a: state('completed', { progress: 100, totalSize: 2048, filePath: '/d/a.exe' }) },
        appActionStates: { a: { action: '安装', isInstalled: false } },
      },
      'list',
      'a',
    );
    expect(lines()).toEqual(['状态: 已完成', '进度: 100%', '大小: 2048 bytes']);
    expect(actions().map((b) => b.textContent)).toEqual(['安装', '🔄']);
    fireEvent.click(actions()[0]);
    fireEvent.click(actions()[1]);
    expect(controller.handleCompletedAction).toHaveBeenCalledWith(app);
    expect(controller.checkInstallStatus).toHaveBeenCalledWith('a', '/d/a.exe');
  });

  it('opens only under the app whose key is open', () => {
    draw([app, { ...app, id: 'b' }], { downloadStates: { a: state('paused'), b: state('paused') } }, 'grid', 'b');
    const cards = screen.getAllByTestId('app-card');
    expect(cards.map((card) => card.querySelector('[data-testid="download-dropdown"]') !== null)).toEqual([false, true]);
    expect(cards[1].hasAttribute('data-dropdown-open')).toBe(true);
  });
});

describe('drawing', () => {
  it("draws a progress update again only in that app's card", () => {
    const apps = ['a', 'b', 'c'].map((id) => ({ ...app, id }));
    const states = { a: state('idle'), b: state('idle'), c: state('idle') };
    const view = draw(apps, { downloadStates: states });
    const labels = vi.mocked(controller.getDownloadButtonText);
    labels.mockClear();
    view.redraw({ downloads: { controller, appActionStates: {}, downloadStates: { ...states, b: state('paused') } } });
    expect(labels.mock.calls).toEqual([['b']]);
  });

  it('hides the cards a search leaves out and shows them again without building them anew', () => {
    const apps = ['a', 'b', 'c'].map((id) => ({ ...app, id }));
    const view = draw(apps);
    const cards = screen.getAllByTestId('app-card');
    const labels = vi.mocked(controller.getDownloadButtonText);
    labels.mockClear();
    view.redraw({ displayedApps: [apps[1]] });
    expect(cards.map((card) => card.hidden)).toEqual([true, false, true]);
    view.redraw({ displayedApps: apps });
    expect(screen.getAllByTestId('app-card')).toEqual(cards);
    expect(cards.every((card) => !card.hidden)).toBe(true);
    expect(labels).not.toHaveBeenCalled();
  });

  it('keeps the search when the cards are drawn anew: as rows, and after a failure and a retry', () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const apps = ['a', 'b', 'c'].map((id) => ({ ...app, id }));
    const view = draw(apps);
    view.redraw({ displayedApps: [apps[2]] });
    view.redraw({ layout: 'list', displayedApps: [apps[2]] });
    expect(screen.getAllByTestId('app-row').map((row) => row.hidden)).toEqual([true, true, false]);
    const labels = vi.mocked(controller.getDownloadButtonText);
    labels.mockImplementation(() => {
      throw new Error('broken');
    });
    view.redraw({ layout: 'list', displayedApps: [apps[2]], downloads: { controller, appActionStates: {}, downloadStates: { a: state('paused') } } });
    expect(screen.getByTestId('catalog-error')).toBeTruthy();
    labels.mockImplementation((key: string) => `label of ${key}`);
    fireEvent.click(screen.getByText('重试'));
    expect(screen.getAllByTestId('app-row').map((row) => row.hidden)).toEqual([true, true, false]);
    expect(errors).toHaveBeenCalled();
  });

  // Over two chunks of 420 cards and over a frame's share of 840, with the time in the test's
  // hands; drawing the cards takes seconds on a busy machine.
  describe('a long catalogue', () => {
    const LONG_BUDGET_MS = 30_000;
    const many = Array.from({ length: 1300 }, (_, i) => ({ ...app, id: `m${i}`, name: `App ${i}` }));
    const items = () => document.querySelectorAll('[data-testid="app-card"], [data-testid="app-row"]');
    const shownNames = () =>
      [...items()].filter((item) => !(item as HTMLElement).hidden).map((item) => item.querySelector('h3')!.textContent);
    beforeEach(() => {
      vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame'] });
    });
    afterEach(() => vi.useRealTimers());

    it('mounts its first two chunks at once and each other one a task after them, in each layout', () => {
      const view = draw(many);
      for (const layout of ['grid', 'list'] as const) {
        if (layout === 'list') view.redraw({ layout });
        const counts = [items().length];
        // A task each: a timer of no delay, not a frame.
        for (let task = 0; task < 4 && vi.getTimerCount() > 0; task++) {
          act(() => vi.advanceTimersByTime(0));
          counts.push(items().length);
        }
        expect(counts).toEqual([840, 1260, 1300]);
      }
    }, LONG_BUDGET_MS);

    it('shows a long result of a search at once as far as its first 840 cards, and the rest in order over the frames after', () => {
      const view = draw(many);
      act(() => vi.runAllTimers());
      view.redraw({ displayedApps: [many[5]] });
      expect(shownNames()).toEqual(['App 5']);
      const found = many.filter((_, i) => i % 13 !== 0);
      view.redraw({ displayedApps: found });
      const names = found.map((item) => item.name);
      const counts = [shownNames().length];
      expect(shownNames()).toEqual(names.slice(0, 840));
      act(() => vi.advanceTimersToNextFrame());
      counts.push(shownNames().length);
      expect(shownNames()).toEqual(names);
      expect(counts).toEqual([840, found.length]);
    }, LONG_BUDGET_MS);
  });

  it.each(['grid', 'list'] as const)('gives a long word of a %s item places to break at, and reads as its text', (layout) => {
    // Its places to break fall after the alef, which joins no letter after it.
    const word = '\u0643\u062a\u0627\u0628'.repeat(30);
    const view = draw([{ ...app, name: word, developer: word, description: word }], {}, layout);
    const item = view.container.querySelector<HTMLElement>('[data-testid="app-card"], [data-testid="app-row"]')!;
    const texts = [...item.querySelectorAll('h3, [class$="developer"], [class$="description"]')];
    const shownDescription = layout === 'grid' ? word : `${word.slice(0, 12)}...`;
    expect(texts.map((text) => text.textContent)).toEqual([word, word, shownDescription]);
    expect(texts.map((text) => text.querySelectorAll('wbr').length)).toEqual([4, 4, layout === 'grid' ? 4 : 0]);
  });

  it.each(['grid', 'list'] as const)("cuts a %s item's name and developer of two directions in turn as far as their runs allow", (layout) => {
    const view = draw([{ ...app, name: `N1 ${'a\u05d0'.repeat(60)}`, developer: 'b\u05d1'.repeat(64) }], {}, layout);
    const item = view.container.querySelector<HTMLElement>('[data-testid="app-card"], [data-testid="app-row"]')!;
    const texts = [...item.querySelectorAll('h3, [class$="developer"]')].map((text) => text.textContent);
    expect(texts).toEqual([`N1 ${'a\u05d0'.repeat(8)}...`, `${'b\u05d1'.repeat(8)}...`]);
  });

  it('the list cuts the description and both show the price rule', () => {
    const apps = [
      { ...app, id: 'free', description: '一二三四五六七八九十一二三' },
      { ...app, id: 'paid', price: 9.9, description: '一二三四五六七八九十一二' },
      { ...app, id: 'text', price: '0', developer: '' },
    ];
    draw(apps, {}, 'list');
    expect([...document.querySelectorAll('.app-list-description')].map((d) => d.textContent)).toEqual([
      '一二三四五六七八九十一二...',
      '一二三四五六七八九十一二',
      'first app',
    ]);
    expect(screen.getAllByTestId('price-tag').map((p) => p.textContent)).toEqual(['', '￥9.9', '￥0']);
    expect(document.querySelectorAll('.app-list-developer')[2].textContent).toBe('暂无描述');
  });

  it('renders hostile catalogue text as text, and only safe colours and pictures', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => {});
    const hostile: CatalogApp[] = [
      { id: 'x', name: '<img src=x onerror="window.hacked=1">', iconBgColor: 'red;background:url(http://127.0.0.1/x)', icon: 'javascript:alert(1)' },
      { id: 'x', name: '\ud83dlone', iconBgColor: '#fde2e4', icon: 'data:image/png;base64,AAAA' },
    ];
    draw(hostile);
    const [first, second] = screen.getAllByTestId('app-card');
    expect(first.querySelector('.app-name')!.textContent).toBe('<img src=x onerror="window.hacked=1">');
    expect(first.querySelectorAll('img')).toHaveLength(0);
    expect(first.querySelector<HTMLElement>('[data-testid="icon-tile"]')!.style.backgroundColor).toBe('rgb(232, 232, 237)');
    expect(first.querySelector('.icon-letter')!.textContent).toBe('<');
    await waitFor(() => expect(second.querySelector('img')?.getAttribute('src')).toBe(checked('data:image/png;base64,AAAA')));
    expect(second.querySelector<HTMLElement>('[data-testid="icon-tile"]')!.style.backgroundColor).toBe('rgb(253, 226, 228)');
    // Two apps with one id share a state but never an element key.
    expect(errors).not.toHaveBeenCalled();
  });

  it('shows the bare tile while the core checks an icon, and the letter for one it refuses', async () => {
    draw([
      { ...app, id: 'a', name: '像素画板', icon: 'http://127.0.0.1:9/refused.png' },
      { ...app, id: 'b', name: '矢量绘图', icon: 'http://127.0.0.1:9/fine.png' },
    ]);
    const [refused, fine] = screen.getAllByTestId('icon-tile');
    expect(refused.childElementCount).toBe(0);
    await waitFor(() => expect(refused.querySelector('.icon-letter')?.textContent).toBe('像'));
    expect(refused.querySelector('img')).toBeNull();
    await waitFor(() => expect(fine.querySelector('img')?.getAttribute('src')).toBe(checked('http://127.0.0.1:9/fine.png')));
  });

  it('asks the core once more for an icon that fails to load, and shows the letter when it fails again', async () => {
    const address = 'http://127.0.0.1:9/dropped-from-the-store.png';
    const asked = () => bridge.calls.filter((call) => call.args.url === address).length;
    draw([{ ...app, name: '像素画板', icon: address }]);
    await waitFor(() => expect(document.querySelector('img')).not.toBeNull());
    const first = document.querySelector('img')!;
    act(() => void fireEvent.error(first));
    expect(document.querySelector('.icon-letter')).toBeNull();
    await waitFor(() => expect(asked()).toBe(2));
    // The browser loads the address anew only into a new element.
    await waitFor(() => expect(document.querySelector('img')).not.toBeNull());
    expect(document.querySelector('img')).not.toBe(first);
    expect(document.querySelector('img')!.getAttribute('src')).toBe(checked(address));
    act(() => void fireEvent.error(document.querySelector('img')!));
    expect(document.querySelector('img')).toBeNull();
    expect(document.querySelector('.icon-letter')!.textContent).toBe('像');
    await new Promise((done) => setTimeout(done, 20));
    expect(asked()).toBe(2);
  });

  it('keeps a failure to draw inside the view', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    vi.mocked(controller.getDownloadButtonText).mockImplementation(() => {
      throw new Error('broken');
    });
    draw([app]);
    expect(screen.getByTestId('catalog-error').textContent).toContain('重试');
  });
});
