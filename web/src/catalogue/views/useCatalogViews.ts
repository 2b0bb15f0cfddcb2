// The catalogue part of App: loads the merged catalogue at start and whenever the sources
// change, narrows it to the current category and the search text, and selects an app.
import { createElement, startTransition, useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import { flushSync } from 'react-dom';
import type { AppDownloads, CatalogApp, CatalogViews } from '../../shared/appContracts';
import { APP_SOURCES_KEY, BLOB_SOURCES_KEY } from '../../shared/catalogSources';
import { loadAllApps } from '../loader/catalogLoader';
import { appsMatching, appsOfCategory, CATALOGUE_CATEGORIES } from './catalogFilter';
import { CatalogView } from './CatalogView';

const SEARCH_DELAY_MS = 150;

export interface CatalogViewsInput {
  theme: string;
  currentCategory: string;
  openDropdownId: string | null;
  setIsPageReady: (ready: boolean) => void;
  setSelectedApp: (app: CatalogApp | null) => void;
  downloads: AppDownloads;
}

type LoadKind = 'start-up' | 'reload';

export function useCatalogViews(input: CatalogViewsInput): CatalogViews {
  const { currentCategory, setIsPageReady, setSelectedApp } = input;
  const allApps = useRef<CatalogApp[]>([]);
  // The views draw the whole catalogue once per load and only hide what the category and the
  // search leave out, so neither builds the cards anew.
  const [drawnApps, setDrawnApps] = useState<CatalogApp[]>([]);
  // The apps of the current category (the base of the search) and those of them the search shows.
  const categoryApps = useRef<CatalogApp[]>([]);
  const [displayedApps, setDisplayedApps] = useState<CatalogApp[]>([]);
  const [isAppsLoaded, setIsAppsLoaded] = useState(false);
  const [isLoading, setIsLoading] = useState(false);
  // The one search text: the header's box shows it, and the views show what it finds. Only a
  // search and a category change write it.
  const [searchTerm, setSearchTerm] = useState('');
  const latestSearch = useRef(searchTerm);
  latestSearch.current = searchTerm;
  const category = useRef(currentCategory);
  category.current = currentCategory;

  // The one waiting search: its timer, then its animation frame.
  const pendingSearch = useRef<{ timer?: number; frame?: number }>({});
  const cancelSearch = useCallback(() => {
    const { timer, frame } = pendingSearch.current;
    if (timer !== undefined) window.clearTimeout(timer);
    if (frame !== undefined) window.cancelAnimationFrame(frame);
    pendingSearch.current = {};
  }, []);

  /**
   * A new base for the search, shown as `search` finds it; a search still waiting would list the
   * old base, so it goes.
   */
  const showCategoryApps = useCallback(
    (apps: CatalogApp[], search = '') => {
      cancelSearch();
      categoryApps.current = apps;
      setDisplayedApps(search.trim() === '' ? apps : appsMatching(apps, search));
    },
    [cancelSearch],
  );

  // Loads may overlap (the sources change during a load): only the one started last is shown.
  const loads = useRef({ latest: 0, running: 0 });
  const load = useCallback(
    async (kind: LoadKind) => {
      const id = ++loads.current.latest;
      loads.current.running += 1;
      setIsLoading(true);
      if (kind === 'start-up') console.info('[App] 启动时加载应用数据...');
      let apps: CatalogApp[] | null = null;
      try {
        apps = await loadAllApps();
      } catch (error) {
        console.error(kind === 'start-up' ? '[App] 加载应用数据失败:' : '重新加载应用失败:', error);
      }
      loads.current.running -= 1;
      // Drawing thousands of cards is one long piece of work: as a transition it is done in short
      // slices between which the window answers, and the load's results still show together,
      // the loading text until then.
      startTransition(() => {
        if (apps && id === loads.current.latest) {
          allApps.current = apps;
          setDrawnApps(apps);
          if (kind === 'start-up') {
            console.info(`[App] 应用数据加载完成，共${apps.length}个应用`);
            showCategoryApps(apps);
          } else {
            // The search stays, as the box still shows it, and finds what the new catalogue holds.
            const id = category.current;
            showCategoryApps(CATALOGUE_CATEGORIES.has(id) ? appsOfCategory(apps, id) : [], latestSearch.current);
          }
        }
        if (kind === 'start-up') {
          setIsAppsLoaded(true);
          setIsPageReady(true);
        }
        if (loads.current.running === 0) setIsLoading(false);
      });
    },
    [setIsPageReady, showCategoryApps],
  );

  const started = useRef(false);
  useEffect(() => {
    if (started.current) return;
    started.current = true;
    void load('start-up');
  }, [load]);

  const reloadApps = useCallback(() => void load('reload'), [load]);

  // Every category change gives the search up, the box emptied with it, a search still waiting
  // too; a catalogue category shows its apps afresh, the pages keep the last list.
  useLayoutEffect(() => {
    cancelSearch();
    setSearchTerm('');
    if (isAppsLoaded && CATALOGUE_CATEGORIES.has(currentCategory)) {
      showCategoryApps(appsOfCategory(allApps.current, currentCategory));
    }
  }, [currentCategory, isAppsLoaded, cancelSearch, showCategoryApps]);

  // Another document of this origin changed the sources.
  useEffect(() => {
    const onStorage = (event: StorageEvent) => {
      if (event.key === APP_SOURCES_KEY || event.key === BLOB_SOURCES_KEY) reloadApps();
    };
    window.addEventListener('storage', onStorage);
    return () => window.removeEventListener('storage', onStorage);
  }, [currentCategory, reloadApps]);

  const handleSearch = useCallback(
    (text: string) => {
      cancelSearch();
      setSearchTerm(text);
      if (text.trim() === '') {
        setDisplayedApps(categoryApps.current);
        return;
      }
      pendingSearch.current.timer = window.setTimeout(() => {
        pendingSearch.current.frame = window.requestAnimationFrame(() => {
          pendingSearch.current = {};
          // Committed inside the frame, so this frame already draws the result; a plain update
          // would wait for a task after it and show a frame later.
          flushSync(() => setDisplayedApps(appsMatching(categoryApps.current, text)));
        });
      }, SEARCH_DELAY_MS);
    },
    [cancelSearch],
  );
  useEffect(() => cancelSearch, [cancelSearch]);

  const handleAppSelect = useCallback((app: CatalogApp) => setSelectedApp(app), [setSelectedApp]);
  const handleBackToList = useCallback(() => setSelectedApp(null), [setSelectedApp]);

  const { theme, openDropdownId, downloads } = input;
  const render = (layout: 'grid' | 'list', covered: boolean) =>
    createElement(CatalogView, {
      layout,
      apps: drawnApps,
      displayedApps,
      theme,
      openDropdownId,
      downloads,
      onSelect: handleAppSelect,
      covered,
    });

  return {
    isLoading,
    displayedApps,
    searchTerm,
    handleSearch,
    handleBackToList,
    reloadApps,
    renderGridView: (covered) => render('grid', covered),
    renderListView: (covered) => render('list', covered),
  };
}
