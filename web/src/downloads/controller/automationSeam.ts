// Under automation (WebDriver, a test browser) the controller is reachable from the page's
// window, so a test can drive a download before any view of its own exists. A normal start of
// the program never sets navigator.webdriver.
import type { DownloadController } from '../../shared/appContracts';
import type { DownloadService } from '../fallback/downloadService';
import type { DownloadStateStore } from '../state/DownloadStateStore';

export interface DownloadsSeam {
  controller: DownloadController;
  store: DownloadStateStore;
  downloadService: DownloadService;
}

declare global {
  interface Window {
    __quorinDownloads?: DownloadsSeam;
  }
}

export function exposeForAutomation(seam: DownloadsSeam): () => void {
  if (!navigator.webdriver) return () => {};
  window.__quorinDownloads = seam;
  return () => {
    if (window.__quorinDownloads === seam) delete window.__quorinDownloads;
  };
}
