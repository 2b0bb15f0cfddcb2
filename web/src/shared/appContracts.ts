// What the page's parts hand each other through `App`: the catalogue's records, the download
// controller's state and functions, and the props of every page the shell shows. The shell, the
// catalogue, the downloads UI and the settings rely only on the names here.
import type { ReactNode, RefObject } from 'react';
import type { FileActionLabel } from '../platform/coreCommands';

/** One build of a catalogue app, under `downloads[platform][architecture]`. */
export interface DownloadVariant {
  /** Empty or blanks only: the build is not offered. */
  url?: string;
  filename?: string;
  /** Shown as the catalogue writes it, with its unit; never parsed. */
  size?: string | number;
}

/** Platform key ("windows", "macos", "linux", or any other) → architecture key → build. */
export type DownloadVariants = Record<string, Record<string, DownloadVariant>>;

/** The catalogue source an app came from; the loader sets it on every app. */
export interface CatalogSourceTag {
  name: string;
  url: string;
}

/**
 * One app of a catalogue. The loader guarantees the text fields the views render are text;
 * `id` and `price` keep their JSON type (only the number 0 is free). Keys nobody reads stay on
 * the record.
 */
export interface CatalogApp {
  id: string | number;
  name: string;
  description?: string;
  price?: number | string;
  downloadUrl?: string;
  category?: string;
  icon?: string;
  iconBgColor?: string;
  developer?: string;
  version?: string;
  screenshot?: string;
  downloads?: DownloadVariants;
  systemRequirements?: Record<string, string>;
  directDownloadPath?: string;
  filename?: string;
  originalDownloadUrl?: string;
  source?: CatalogSourceTag;
  [key: string]: unknown;
}

/**
 * A catalogue app narrowed to one chosen build, downloaded and tracked under its own key:
 * the app's id, the platform and the architecture joined by "_".
 */
export interface VariantApp extends CatalogApp {
  id: string;
  originalId: string | number;
  /** The build's own URL, or the direct-path address the selector forms. */
  downloadUrl: string;
  /** The build's own URL, tried when creating the task with `downloadUrl` fails. */
  originalDownloadUrl: string;
  filename?: string;
  size?: string | number;
  platform: string;
  architecture: string;
}

/**
 * The key of an app's download state, action state and open dropdown: its id as text (a
 * number counts as its decimal text). An app without an id gets the empty key.
 */
export function appKey(app: { id?: unknown }): string {
  const { id } = app;
  if (typeof id === 'string') return id;
  if (typeof id === 'number') return String(id);
  return '';
}

/** Where one app's download stands. The page sets the first eight; the rest only have labels. */
export type AppDownloadStatus =
  | 'idle'
  | 'preparing'
  | 'downloading'
  | 'pausing'
  | 'paused'
  | 'resuming'
  | 'completed'
  | 'failed'
  | 'cancelled'
  | 'extracting'
  | 'extracted'
  | 'running'
  | 'processing'
  | 'analyzingFile'
  | 'starting';

/**
 * One app's download record, kept per app key under "downloadStates". The controller hands out
 * a record with `status` and `progress` always set (the default is idle, 0, "", no task); the
 * other fields are there once written.
 */
export interface AppDownloadState {
  status: AppDownloadStatus;
  /** Percent, 0 to 100. */
  progress: number;
  /** The core's speed text with its unit ("1.5 MB/s"); empty or null when reset. */
  speed?: string | null;
  taskId?: string | null;
  fileName?: string;
  downloadUrl?: string;
  filePath?: string | null;
  /** Bytes; 0 while the core does not know the size. */
  totalSize?: number;
  downloadedSize?: number;
  error?: string;
}

export type DownloadStates = Record<string, AppDownloadState>;

/** One app's action record, kept per app key under "appActionStates". */
export interface AppActionState {
  /** As `get_file_action` answers it. */
  action: FileActionLabel;
  /** True exactly when `action` is "运行" or "打开". */
  isInstalled: boolean;
}

export type AppActionStates = Record<string, AppActionState>;

export type DownloadControlAction = 'pause' | 'resume' | 'cancel' | 'open';

/**
 * The download controller's functions, as `App` hands them to the views and pages. They keep
 * their identity for the life of `App` (they read the latest maps when called), so a memoised
 * card that is given its own state beside them re-renders only when that state changes.
 */
export interface DownloadController {
  /** The stored state of the key, or the idle default; never fails. */
  getDownloadState: (key: string) => AppDownloadState;
  /** The stored action record of the key, or {"下载", false}. */
  getAppActionState: (key: string) => AppActionState;
  /** The download button's label for the key's status, in the page's language. */
  getDownloadButtonText: (key: string) => string;
  /**
   * "0 B", or one decimal and B/KB/MB/GB; never fails on a value that is not a number. Given an
   * app's speed (the core's text, "1.5 MB/s") it answers it without its "/s" ("1.5 MB"), so a
   * line that appends "/s" shows the core's text.
   */
  formatFileSize: (bytes: unknown) => string;
  /** Starts, or acts on, the download of an app or a chosen build (its `id` is the key). */
  handleDownload: (app: CatalogApp) => Promise<void>;
  /** Pauses, resumes, cancels or opens the download stored under the record's `id`. */
  handleDownloadControl: (app: CatalogApp, action: DownloadControlAction) => Promise<void>;
  /** Runs the installer or opens the file of a completed download. */
  handleCompletedAction: (app: CatalogApp) => Promise<void>;
  /** Refreshes the key's action label from the file at the path. */
  checkInstallStatus: (key: string, filePath: string | null | undefined) => Promise<void>;
  /**
   * Forgets the key's download state after the download manager removed the task `taskId` that
   * was started for it, but only while the state follows that task: an app that has moved on to
   * a newer task keeps it.
   */
  handleDownloadRemoved: (key: string, taskId: string) => void;
}

/** The controller as `App` holds it: its functions and the maps they keep. */
export interface AppDownloads {
  controller: DownloadController;
  downloadStates: DownloadStates;
  appActionStates: AppActionStates;
}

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
  /** The app key a removed task was started for, and the removed task's id. */
  onDownloadRemoved: (appKey: string, taskId: string) => void;
  downloadManagerRef: RefObject<unknown>;
}

export interface MessageCenterPageProps {
  theme: string;
}

export interface AppDetailPageProps {
  app: CatalogApp;
  theme: string;
  onBack: () => void;
  onDownload: DownloadController['handleDownload'];
  getDownloadState: DownloadController['getDownloadState'];
  handleDownloadControl: DownloadController['handleDownloadControl'];
  getDownloadButtonText: DownloadController['getDownloadButtonText'];
  formatFileSize: DownloadController['formatFileSize'];
}

/** The catalogue part's share of `App`. */
export interface CatalogViews {
  isLoading: boolean;
  displayedApps: CatalogApp[];
  searchTerm: string;
  handleSearch: (text: string) => void;
  handleBackToList: () => void;
  reloadApps: () => void;
  /** The views; `covered` while another page stands over them. */
  renderGridView: (covered: boolean) => ReactNode;
  renderListView: (covered: boolean) => ReactNode;
}

/** What the progress widget reports of a download. */
export interface DownloadProgressItem {
  name?: string;
  appId?: string;
  filePath?: string;
}

/** The shell's answers to the progress widget's reports. */
export interface DownloadProgressCallbacks {
  onDownloadStart: (item: DownloadProgressItem) => void;
  onDownloadComplete: (item: DownloadProgressItem) => void;
  onDownloadError: (item: DownloadProgressItem, error: unknown) => void;
}
