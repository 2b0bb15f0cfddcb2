import { appKey, type AppDownloadState, type CatalogApp, type DownloadController } from '../../shared/appContracts';
import type { Translate } from './appItemProps';

interface DownloadDropdownProps {
  app: CatalogApp;
  state: AppDownloadState;
  /** The app's file action ("安装", "运行", "打开", "下载"), once known. */
  actionLabel: string | undefined;
  controller: DownloadController;
  t: Translate;
}

/** The open dropdown of a card or row: where the download stands and what can be done. */
export function DownloadDropdown({ app, state, actionLabel, controller, t }: DownloadDropdownProps) {
  const { status } = state;
  const lines: [string, string][] = [
    ['status', t(`downloadManager.${status}`)],
    ['progress', `${state.progress}%`],
  ];
  if (state.speed) lines.push(['speed', state.speed]);
  if (typeof state.totalSize === 'number' && state.totalSize !== 0) {
    lines.push(['size', controller.formatFileSize(state.totalSize)]);
  }
  const cancel = (
    <button type="button" className="dropdown-action" onClick={() => void controller.handleDownloadControl(app, 'cancel')}>
      {t('downloadManager.cancel')}
    </button>
  );
  const openText = actionLabel === '安装' || actionLabel === '运行' ? actionLabel : t('downloadManager.open');

  return (
    <div className="download-dropdown" data-testid="download-dropdown">
      <div className="dropdown-status">
        {lines.map(([name, value]) => (
          <span key={name} data-line={name}>
            {t(`downloadManager.${name}`)}: {value}
          </span>
        ))}
      </div>
      <div className="dropdown-actions">
        {status === 'downloading' && (
          <>
            <button
              type="button"
              className="dropdown-action"
              data-action="pause"
              onClick={() => void controller.handleDownloadControl(app, 'pause')}
            >
              {t('downloadManager.pause')}
            </button>
            {cancel}
          </>
        )}
        {status === 'paused' && (
          <>
            <button
              type="button"
              className="dropdown-action"
              data-action="resume"
              onClick={() => void controller.handleDownloadControl(app, 'resume')}
            >
              {t('downloadManager.resume')}
            </button>
            {cancel}
          </>
        )}
        {status === 'completed' && (
          <>
            <button
              type="button"
              className="dropdown-action"
              data-action="open"
              onClick={() => void controller.handleCompletedAction(app)}
            >
              {openText}
            </button>
            <button
              type="button"
              className="dropdown-action"
              title="刷新应用状态"
              onClick={() => void controller.checkInstallStatus(appKey(app), state.filePath)}
            >
              🔄
            </button>
          </>
        )}
      </div>
    </div>
  );
}
