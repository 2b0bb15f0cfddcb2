import { act, render } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import '../../../i18n/translator';
import { installFakeBridge, type FakeBridge } from '../../../platform/__tests__/fakeBridge';
import type { AppDownloads, CatalogApp, CatalogViews, DownloadController } from '../../../shared/appContracts';
import { nextTask } from '../../../shared/nextTask';
import { DEFAULT_SOURCE_URL } from '../../loader/defaultSource';
import { useCatalogViews } from '../useCatalogViews';

const nothing = async () => {};
const controller: DownloadController = {
  getDownloadState: () => ({ status: 'idle', progress: 0, speed: '', taskId: null }),
  getAppActionState: () => ({ action: '下载', isInstalled: false }),
  getDownloadButtonText: () => '下载',
  formatFileSize: () => '0 B',
  handleDownload: nothing,
  handleDownloadControl: nothing,
  handleCompletedAction: nothing,
  checkInstallStatus: nothing,
  handleDownloadRemoved: () => {},
};
const downloads: AppDownloads = { controller, downloadStates: {}, appActionStates: {} };

const CATALOGUE = [
  { id: 'paint', name: 'Pixel Paint', description: 'draw', category: 'software' },
  { id: 'notes', name: 'Light Notes', description: 'write', category: 'software' },
  { id: 'fonts', name: 'Font Pack', description: 'fonts', category: 'tooldown' },
  { id: 'other', name: 'Paint Tools', description: 'more paint' },
];

let views: CatalogViews;
let ready = false;
let selected: CatalogApp | null = null;

function Harness({ category }: { category: string }) {
  const [selectedApp, setSelectedApp] = useState<CatalogApp | null>(null);
  const [isPageReady, setIsPageReady] = useState(false);
  views = useCatalogViews({ theme: 'light', currentCategory: category, openDropdownId: null, setIsPageReady, setSelectedApp, downloads });
  ready = isPageReady;
  selected = selectedApp;
  return <>{views.renderGridView(false)}</>;
}

const shown = () => views.displayedApps.map((app) => app.id);
// The loader parses a fetched catalogue a task after its answer.
const settle = () => act(() => nextTask());
let bridge: FakeBridge;

/** Each catalogue fetch waits for the test to answer it: the n-th function settles fetch n. */
function deferFetches(): ((body: unknown[]) => Promise<void>)[] {
  const pending: ((body: unknown[]) => Promise<void>)[] = [];
  bridge = installFakeBridge({
    fetch_remote_json: () =>
      new Promise<string>((resolve) => {
        pending.push(async (body) => {
          resolve(JSON.stringify(body));
          await settle();
        });
      }),
  });
  return pending;
}

beforeEach(() => {
  localStorage.clear();
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame', 'Date'] });
  vi.spyOn(console, 'info').mockImplementation(() => {});
});
afterEach(() => {
  vi.useRealTimers();
  vi.restoreAllMocks();
});

async function startWith(category = 'dev-tools') {
  installFakeBridge({ fetch_remote_json: () => JSON.stringify(CATALOGUE) });
  const view = render(<Harness category={category} />);
  await settle();
  return view;
}

describe('the start-up load', () => {
  it('shows the category chosen while it ran, and the page becomes ready', async () => {
    const fetches = deferFetches();
    const view = render(<Harness category="dev-tools" />);
    expect(views.isLoading).toBe(true);
    expect(ready).toBe(false);
    view.rerender(<Harness category="software" />);
    await fetches[0](CATALOGUE);
    expect(ready).toBe(true);
    expect(views.isLoading).toBe(false);
    expect(shown()).toEqual(['paint', 'notes']);
    expect(bridge.calls.map((call) => call.args.url)).toEqual([DEFAULT_SOURCE_URL]);
  });

  it('lists "Software" with a capital S only under all apps', async () => {
    installFakeBridge({ fetch_remote_json: () => JSON.stringify([{ id: 1, name: 'Caps', category: 'Software' }]) });
    const view = render(<Harness category="dev-tools" />);
    await settle();
    expect(shown()).toEqual([1]);
    view.rerender(<Harness category="software" />);
    expect(shown()).toEqual([]);
  });
});

describe('search', () => {
  it('waits 150 ms and one frame, then narrows the category in any case', async () => {
    await startWith();
    act(() => views.handleSearch('PAINT'));
    expect(views.searchTerm).toBe('PAINT');
    act(() => vi.advanceTimersByTime(149));
    expect(shown()).toHaveLength(4);
    act(() => vi.advanceTimersByTime(1));
    expect(shown()).toHaveLength(4);
    act(() => vi.advanceTimersToNextFrame());
    expect(shown()).toEqual(['paint', 'other']);
  });

  it('only the last keystroke searches; blanks only show the whole category at once', async () => {
    await startWith();
    act(() => views.handleSearch('fon'));
    act(() => vi.advanceTimersByTime(100));
    act(() => views.handleSearch('notes'));
    act(() => vi.advanceTimersByTime(160));
    act(() => vi.advanceTimersToNextFrame());
    expect(shown()).toEqual(['notes']);
    act(() => views.handleSearch('   '));
    expect(shown()).toHaveLength(4);
    act(() => vi.runAllTimers());
    expect(shown()).toHaveLength(4);
  });

  // A page keeps the list of the category before it, unfiltered as its box shows; the category
  // chosen again is no change.
  it.each([
    ['a change to a catalogue category drops the waiting search and empties the term', 'tooldown', ['fonts'], ''],
    ['a change to a page drops the waiting search and empties the term', 'settings', ['paint', 'notes', 'fonts', 'other'], ''],
    ['the category chosen again keeps the search', 'dev-tools', ['paint', 'other'], 'paint'],
  ])('%s', async (_, category, apps, term) => {
    const view = await startWith();
    act(() => views.handleSearch('paint'));
    act(() => vi.advanceTimersByTime(100));
    view.rerender(<Harness category={category} />);
    act(() => vi.runAllTimers());
    expect(shown()).toEqual(apps);
    expect(views.searchTerm).toBe(term);
  });
});

describe('reloads', () => {
  it('show the result of the load started last, and stay loading until every load has ended', async () => {
    const fetches = deferFetches();
    render(<Harness category="dev-tools" />);
    act(() => views.reloadApps());
    expect(fetches).toHaveLength(2);
    await fetches[1]([{ id: 'new', name: 'New' }]);
    expect(shown()).toEqual(['new']);
    expect(views.isLoading).toBe(true);
    await fetches[0]([{ id: 'old', name: 'Old' }]);
    expect(shown()).toEqual(['new']);
    expect(views.isLoading).toBe(false);
    expect(ready).toBe(true);
  });

  it('follow storage events of the source keys only, keeping the search and applying it', async () => {
    await startWith();
    act(() => views.handleSearch('paint'));
    const calls = () => (window.__QUORIN_BRIDGE__ as FakeBridge).calls.length;
    const before = calls();
    act(() => void window.dispatchEvent(new StorageEvent('storage', { key: 'theme' })));
    expect(calls()).toBe(before);
    await act(async () => void window.dispatchEvent(new StorageEvent('storage', { key: 'blobSources' })));
    expect(calls()).toBe(before + 1);
    await settle();
    act(() => vi.runAllTimers());
    expect(views.searchTerm).toBe('paint');
    expect(shown()).toEqual(['paint', 'other']);
  });

  it('from a page, empty the lists until a catalogue category is chosen again', async () => {
    const view = await startWith('sources');
    expect(shown()).toHaveLength(4);
    await act(async () => views.reloadApps());
    await settle();
    expect(shown()).toEqual([]);
    view.rerender(<Harness category="software" />);
    expect(shown()).toEqual(['paint', 'notes']);
  });
});

it('selects the pressed app and goes back to the list', async () => {
  const view = await startWith();
  act(() => view.container.querySelectorAll<HTMLElement>('[data-testid="app-card"]')[2].click());
  expect(selected?.id).toBe('fonts');
  act(() => views.handleBackToList());
  expect(selected).toBeNull();
});
