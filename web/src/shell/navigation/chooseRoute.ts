// What the content area shows: the first row that holds decides.

export type Route =
  | 'preparing'
  | 'settings'
  | 'sources'
  | 'downloadManager'
  | 'messages'
  | 'detail'
  | 'loading'
  | 'noResults'
  | 'empty'
  | 'apps';

export interface RouteState {
  isPageReady: boolean;
  currentCategory: string;
  isDownloadManagerVisible: boolean;
  isMessagesVisible: boolean;
  hasSelectedApp: boolean;
  isLoading: boolean;
  appCount: number;
  searchTerm: string;
}

export function chooseRoute(state: RouteState): Route {
  if (!state.isPageReady) return 'preparing';
  if (state.currentCategory === 'settings') return 'settings';
  if (state.currentCategory === 'sources') return 'sources';
  if (state.isDownloadManagerVisible) return 'downloadManager';
  if (state.isMessagesVisible) return 'messages';
  if (state.hasSelectedApp) return 'detail';
  if (state.isLoading) return 'loading';
  if (state.appCount === 0) return state.searchTerm ? 'noResults' : 'empty';
  return 'apps';
}

const TITLE_KEYS: Record<string, string> = {
  'dev-tools': 'categories.all',
  software: 'categories.allSoftware',
  tooldown: 'categories.allTools',
  settings: 'settings.title',
  sources: 'sourceManager.title',
};

/** The text key of the heading above the content; the overlays do not change it. */
export function pageTitleKey(hasSelectedApp: boolean, currentCategory: string): string | null {
  if (hasSelectedApp) return 'app.description';
  return TITLE_KEYS[currentCategory] ?? null;
}

/**
 * Which page the content area shows: a new value is a new page, which starts at its top. The
 * catalogue's states (loading, no results, empty, the views) are one page per category, so a
 * search or a reload keeps its place; each app's page is a page of its own.
 */
export function pageIdentity(route: Route, currentCategory: string, selectedAppKey: string | null): string {
  switch (route) {
    case 'detail':
      return `detail:${selectedAppKey ?? ''}`;
    case 'loading':
    case 'noResults':
    case 'empty':
    case 'apps':
      return `catalogue:${currentCategory}`;
    default:
      return route;
  }
}
