import { memo, useCallback, useEffect, useLayoutEffect, useMemo, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { appKey, type AppDownloads, type CatalogApp } from '../../shared/appContracts';
import { AppCard } from './AppCard';
import { AppListRow } from './AppListRow';
import { CatalogErrorBoundary } from './CatalogErrorBoundary';
import { elementKeys } from './catalogFilter';
import { AppGrid, AppList } from './CatalogView.styles';
import { FIRST_DRAWN_CHUNKS, useChunksInTurn } from './chunksInTurn';
import { placeChunks, whenScrolledOrResized } from './farChunks';
import { setHiddenFlags } from './hiddenFlags';
import { NearWindowWatcher } from './nearWindow';

interface CatalogViewProps {
  layout: 'grid' | 'list';
  /** The whole catalogue, in order. */
  apps: CatalogApp[];
  /** Those of them that the category and the search show (the same list when they show all). */
  displayedApps: CatalogApp[];
  theme: string;
  openDropdownId: string | null;
  downloads: AppDownloads;
  onSelect: (app: CatalogApp) => void;
  /** Whether another page (an app's page, any other page, the catalogue's own states) covers it. */
  covered: boolean;
}

// Cards are grouped in chunks whose layout and painting the engine skips while they are out of
// sight, and within a chunk in sight each card out of sight skips its own: the chunks spare the
// engine checking fifteen thousand cards on each frame, the cards spare it laying out a whole
// chunk for the few rows a window shows (and, in a search, every card it finds). The chunks far
// from the window also spare it styling their cards. 420 cards make whole rows for any count of
// columns up to seven.
const CHUNK = 420;

/**
 * Every app, as cards or rows: the first chunks at once, the others a chunk a task after them, so
 * no drawing holds the window for long. Each card is given its own download and action state, so
 * a progress update of one download draws only that app's card again. A category or a search
 * hides the cards it does not show instead of taking them down, so neither builds the list anew;
 * the view sets their `hidden` flags itself (the first before the browser paints, the rest of a
 * long result in the frames after), so no card is drawn again for them either, and the view
 * itself is drawn again only when one of its props changes (not for every key typed into the
 * search box).
 */
export const CatalogView = memo(function CatalogView({
  layout,
  apps,
  displayedApps,
  theme,
  openDropdownId,
  downloads,
  onSelect,
  covered,
}: CatalogViewProps) {
  const { t } = useTranslation();
  const keys = useMemo(() => elementKeys(apps), [apps]);
  // The shown apps are some of `apps`, in order: as many is all of them, which hides nothing.
  const shown = useMemo(
    () => (displayedApps.length === apps.length ? null : new Set(displayedApps)),
    [apps, displayedApps],
  );
  const latest = useRef({ apps, shown, covered });
  latest.current = { apps, shown, covered };
  const container = useRef<HTMLDivElement | null>(null);
  const stopShowing = useRef(() => {});
  const shownBefore = useRef<Set<CatalogApp> | null>(null);
  const showOnly = useCallback(
    (element: HTMLDivElement | null, apps: CatalogApp[], shown: Set<CatalogApp> | null, fresh = false) => {
      stopShowing.current();
      const wasFiltered = !fresh && shownBefore.current !== null;
      stopShowing.current = setHiddenFlags(element, { apps, shown, chunk: CHUNK, wasFiltered });
      shownBefore.current = shown;
    },
    [],
  );
  // The chunks are set aside by their place in the window only while the view is shown whole:
  // a filtered view draws every card it shows, and a covered one has no place in the window.
  const placeIfShownWhole = useCallback(() => {
    const { shown, covered } = latest.current;
    if (container.current && shown === null && !covered) placeChunks(container.current);
  }, []);
  // A container drawn anew (the other layout, a retry after a failure) takes the flags at once.
  // A retry mounts at once the chunks that were mounted when the view failed.
  const attach = useCallback(
    (element: HTMLDivElement | null) => {
      container.current = element;
      showOnly(element, latest.current.apps, latest.current.shown, true);
      placeIfShownWhole();
    },
    [showOnly, placeIfShownWhole],
  );
  useEffect(() => () => stopShowing.current(), []);
  const { controller, downloadStates, appActionStates } = downloads;
  // The cards do not depend on what a category or a search shows: those only set flags, so the
  // view drawn again for them hands React the same chunks, and it walks none of the cards.
  const chunks = useMemo(() => {
    const Item = layout === 'grid' ? AppCard : AppListRow;
    const items = apps.map((app, index) => {
      const key = appKey(app);
      return (
        <Item
          key={keys[index]}
          app={app}
          downloadState={downloadStates[key]}
          actionState={appActionStates[key]}
          isDropdownOpen={openDropdownId !== null && openDropdownId === key}
          controller={controller}
          onSelect={onSelect}
          t={t}
        />
      );
    });
    const openIndex = openDropdownId === null ? -1 : apps.findIndex((app) => appKey(app) === openDropdownId);
    const chunks = [];
    for (let first = 0; first < items.length; first += CHUNK) {
      const holdsDropdown = openIndex >= first && openIndex < first + CHUNK;
      chunks.push(
        <div
          key={first}
          className="catalog-chunk"
          data-far={first >= FIRST_DRAWN_CHUNKS * CHUNK || undefined}
          data-dropdown-open={holdsDropdown || undefined}
        >
          {items.slice(first, first + CHUNK)}
        </div>,
      );
    }
    return chunks;
  }, [layout, apps, keys, downloadStates, appActionStates, openDropdownId, controller, onSelect, t]);
  const mounted = useChunksInTurn(chunks.length, layout);
  // Each chunk mounted takes the flags of what is shown.
  useLayoutEffect(() => showOnly(container.current, apps, shown), [showOnly, apps, shown, mounted]);
  // Before the browser paints: a load, a chunk mounted, a search given up and the page uncovered
  // each change what stands in the window (a container drawn anew is placed as it is attached).
  useLayoutEffect(placeIfShownWhole, [apps, mounted, shown, covered, placeIfShownWhole]);
  useEffect(() => whenScrolledOrResized(placeIfShownWhole), [placeIfShownWhole]);
  // A filtered view is one grid (or column) of the cards it shows: the chunks give way to it.
  const filtered = shown !== null || undefined;
  return (
    <CatalogErrorBoundary resetKey={apps}>
      <NearWindowWatcher>
        {layout === 'grid' ? (
          <AppGrid ref={attach} $theme={theme} data-testid="app-grid" data-filtered={filtered}>
            {chunks.slice(0, mounted)}
          </AppGrid>
        ) : (
          <AppList ref={attach} $theme={theme} data-testid="app-list" data-filtered={filtered}>
            {chunks.slice(0, mounted)}
          </AppList>
        )}
      </NearWindowWatcher>
    </CatalogErrorBoundary>
  );
});
