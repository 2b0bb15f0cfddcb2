// What the shell hands the pages of the other page parts, and what it takes from them. The
// catalogue, downloads and settings parts fill these in; the shell relies only on the names here.
import type { ReactNode, RefObject } from 'react';

/** One app of a catalogue; the catalogue part owns the full shape. */
export interface CatalogApp {
  id: string;
  name: string;
  [key: string]: unknown;
}

/** One app's download record, kept per app key under "downloadStates". */
export interface AppDownloadState {
  status: string;
  progress: number;
  speed?: string;
  taskId?: string | null;
  [key: string]: unknown;
}

export type DownloadStates = Record<string, AppDownloadState>;

export interface SettingsPageProps {
  theme: string;
  language: string;
  viewMode: string;
  onThemeChange: (theme: 'light' | 'dark') => void;
  onLanguageChange: (language: string) => void;
  onViewModeChange: (mode: string) => void;
  backgroundImage: string;
  onBackgroundImageChange: (url: string, opacity?: number) => void;
}

export interface SourceManagerPageProps {
  theme: string;
  onSourcesChange: () => void;
}

export interface DownloadManagerPageProps {
  theme: string;
  onDownloadRemoved: (appKey: string) => void;
  downloadManagerRef: RefObject<unknown>;
}

export interface MessageCenterPageProps {
  theme: string;
}

export interface AppDetailPageProps {
  app: CatalogApp;
  theme: string;
  onBack: () => void;
}

/** The catalogue part's share of `App`. */
export interface CatalogViews {
  isLoading: boolean;
  displayedApps: CatalogApp[];
  searchTerm: string;
  setSearchTerm: (term: string) => void;
  handleSearch: (text: string) => void;
  handleBackToList: () => void;
  reloadApps: () => void;
  renderGridView: () => ReactNode;
  renderListView: () => ReactNode;
}
