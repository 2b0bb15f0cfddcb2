// The download controller as `App` hands it out: functions made once, reading the latest maps
// when called, so a memoised view given its own state beside them re-renders only for that state.
import type { DownloadController } from '../../shared/appContracts';
import { formatFileSize } from '../format/sizeText';
import { downloadButtonText } from '../state/buttonText';
import { handleCompletedAction } from './completedAction';
import type { ControllerContext } from './controllerContext';
import { handleDownloadControl } from './downloadControl';
import { checkInstallStatus } from './installStatus';
import { startProgressWatcher } from './progressWatcher';
import { handleDownload } from './startDownload';

export interface RunningController {
  controller: DownloadController;
  /** Starts the watcher and the start-up reconciliation; the result stops every timer. */
  start: () => () => void;
}

export function createDownloadController(ctx: ControllerContext): RunningController {
  const { store } = ctx;
  const controller: DownloadController = {
    getDownloadState: (key) => store.getDownloadState(key),
    getAppActionState: (key) => store.getAppActionState(key),
    getDownloadButtonText: (key) =>
      downloadButtonText(store.getDownloadState(key).status, store.getAppActionState(key), ctx.t),
    formatFileSize,
    handleDownload: (app) => handleDownload(ctx, app),
    handleDownloadControl: (app, action) => handleDownloadControl(ctx, app, action),
    handleCompletedAction: (app) => handleCompletedAction(ctx, app),
    checkInstallStatus: (key, filePath) => checkInstallStatus(store, key, filePath),
    handleDownloadRemoved: (key, taskId) => {
      if (store.getDownloadState(key).taskId === taskId) store.removeDownloadState(key);
    },
  };
  const start = () => {
    const stopWatcher = startProgressWatcher(ctx);
    return () => {
      stopWatcher();
      ctx.timers.stopAll();
    };
  };
  return { controller, start };
}
