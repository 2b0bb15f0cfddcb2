// What the controller's functions share: the state store, the page's text lookup, the shell's
// dropdown, the page's own downloader and the timers that stop with `App`.
import type { DownloadStateStore } from '../state/DownloadStateStore';
import type { Translate } from '../state/buttonText';
import type { Timers } from './timers';

export interface ControllerContext {
  store: DownloadStateStore;
  /** Reads the page's current language at each call. */
  t: Translate;
  /** Opens the status dropdown of the key, or closes it when it is the open one. */
  toggleDropdown: (key: string) => void;
  /** Starts the page's own download of a URL; returns at once. */
  fallbackDownload: (url: string, name: string) => unknown;
  timers: Timers;
  /** App keys whose start is under way, or ended less than a second ago. */
  startingAppKeys: Set<string>;
}
