import { memo, useCallback, useLayoutEffect, useMemo, useRef } from 'react';
import { useTranslation } from 'react-i18next';
import { appKey, type AppDownloads, type CatalogApp } from '../../shared/appContracts';
import { AppCard } from './AppCard';
import { AppListRow } from './AppListRow';
import { CatalogErrorBoundary } from './CatalogErrorBoundary';
import { elementKeys } from './catalogFilter';
import { AppGrid, AppList } from './CatalogView.styles';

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
}

/** Hides the container's elements of the apps not in `shown` (none without a search). */
function setHiddenFlags(container: HTMLElement | null, apps: CatalogApp[], shown: Set<CatalogApp> | null): void {
  // The container holds exactly one element per app, in the apps' order.
  const items = container?.children;
  if (!items) return;
  apps.forEach((app, index) => {
    const item = items[index] as HTMLElement | undefined;
    const hidden = shown !== null && !shown.has(app);
    if (item && item.hidden !== hidden) item.hidden = hidden;
  });
}

/**
 * Every app at once, as cards or rows. Each card is given its own download and action state, so
 * a progress update of one download draws only that app's card again. A category or a search
 * hides the cards it does not show instead of taking them down, so neither builds the list anew;
 * the view sets their `hidden` flags itself, before the browser paints, so no card is drawn again
 * for them either, and the view itself is drawn again only when one of its props changes (not
 * for every key typed into the search box).
 */
export const CatalogView = memo(function CatalogView({
  layout,
  apps,
  displayedApps,
  theme,
  openDropdownId,
  downloads,
  onSelect,
}: CatalogViewProps) {
  const { t } = useTranslation();
  const keys = useMemo(() => elementKeys(apps), [apps]);
  const shown = useMemo(() => (displayedApps === apps ? null : new Set(displayedApps)), [apps, displayedApps]);
  const latest = useRef({ apps, shown });
  latest.current = { apps, shown };
  const container = useRef<HTMLDivElement | null>(null);
  // A container drawn anew (the other layout, a retry after a failure) takes the flags at once.
  const attach = useCallback((element: HTMLDivElement | null) => {
    container.current = element;
    setHiddenFlags(element, latest.current.apps, latest.current.shown);
  }, []);
  useLayoutEffect(() => setHiddenFlags(container.current, apps, shown), [apps, shown]);
  const { controller, downloadStates, appActionStates } = downloads;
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
  return (
    <CatalogErrorBoundary resetKey={apps}>
      {layout === 'grid' ? (
        <AppGrid ref={attach} $theme={theme} data-testid="app-grid">
          {items}
        </AppGrid>
      ) : (
        <AppList ref={attach} $theme={theme} data-testid="app-list">
          {items}
        </AppList>
      )}
    </CatalogErrorBoundary>
  );
});
