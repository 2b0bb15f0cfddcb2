import { describe, expect, it } from 'vitest';
import { chooseRoute, pageIdentity, pageTitleKey, type Route, type RouteState } from '../chooseRoute';

const ready: RouteState = {
  isPageReady: true,
  currentCategory: 'dev-tools',
  isDownloadManagerVisible: false,
  isMessagesVisible: false,
  hasSelectedApp: false,
  isLoading: false,
  appCount: 3,
  searchTerm: '',
};

describe('chooseRoute', () => {
  it.each([
    { change: { isPageReady: false, currentCategory: 'settings' }, route: 'preparing' },
    { change: { currentCategory: 'settings', isDownloadManagerVisible: true }, route: 'settings' },
    { change: { currentCategory: 'sources', isMessagesVisible: true }, route: 'sources' },
    { change: { isDownloadManagerVisible: true, isMessagesVisible: true, hasSelectedApp: true }, route: 'downloadManager' },
    { change: { isMessagesVisible: true, hasSelectedApp: true }, route: 'messages' },
    { change: { hasSelectedApp: true, isLoading: true }, route: 'detail' },
    { change: { isLoading: true, appCount: 0 }, route: 'loading' },
    { change: { appCount: 0, searchTerm: 'zzz' }, route: 'noResults' },
    { change: { appCount: 0, searchTerm: '' }, route: 'empty' },
    { change: { currentCategory: 'software' }, route: 'apps' },
  ])('$change → $route', ({ change, route }) => {
    expect(chooseRoute({ ...ready, ...change })).toBe(route);
  });
});

describe('pageTitleKey', () => {
  it.each([
    { selected: true, category: 'settings', key: 'app.description' },
    { selected: false, category: 'dev-tools', key: 'categories.all' },
    { selected: false, category: 'software', key: 'categories.allSoftware' },
    { selected: false, category: 'tooldown', key: 'categories.allTools' },
    { selected: false, category: 'settings', key: 'settings.title' },
    { selected: false, category: 'sources', key: 'sourceManager.title' },
  ])('$category (app selected: $selected) → $key', ({ selected, category, key }) => {
    expect(pageTitleKey(selected, category)).toBe(key);
  });
});

describe('pageIdentity', () => {
  // Pairs of what the content area showed and shows next: the same page keeps its place.
  type Shown = [route: Route, category: string, selectedAppKey: string | null];
  it.each<{ before: Shown; after: Shown; same: boolean }>([
    { before: ['apps', 'dev-tools', null], after: ['noResults', 'dev-tools', null], same: true },
    { before: ['loading', 'software', null], after: ['apps', 'software', null], same: true },
    { before: ['apps', 'dev-tools', null], after: ['apps', 'software', null], same: false },
    { before: ['settings', 'settings', null], after: ['apps', 'dev-tools', null], same: false },
    { before: ['apps', 'dev-tools', null], after: ['detail', 'dev-tools', 'a'], same: false },
    { before: ['detail', 'dev-tools', 'a'], after: ['detail', 'dev-tools', 'b'], same: false },
    { before: ['detail', 'dev-tools', 'a'], after: ['downloadManager', 'dev-tools', 'a'], same: false },
  ])('$before → $after: same page $same', ({ before, after, same }) => {
    expect(pageIdentity(...before) === pageIdentity(...after)).toBe(same);
  });
});
