import type { AppActionState, AppDownloadState, CatalogApp, DownloadController } from '../../shared/appContracts';

export type Translate = (key: string) => string;

/** What one card or row is drawn from; all but the states keep their identity between renders. */
export interface AppItemProps {
  app: CatalogApp;
  /** The app's stored download state; none while it has never been downloaded. */
  downloadState: AppDownloadState | undefined;
  actionState: AppActionState | undefined;
  isDropdownOpen: boolean;
  controller: DownloadController;
  onSelect: (app: CatalogApp) => void;
  t: Translate;
}
