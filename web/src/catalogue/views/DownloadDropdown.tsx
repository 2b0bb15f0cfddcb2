import { appKey, type AppDownloadState, type CatalogApp, type DownloadController } from '../../shared/appContracts';
import type { Translate } from './appItemProps';

/** A button of the dropdown; those without an action are grey. */
interface DropdownAction {
  action?: 'pause' | 'resume' | 'open';
  title?: string;
  text: string;
  run: () => void;
}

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
  const control = (action: 'pause' | 'resume' | 'cancel') => () => void controller.handleDownloadControl(app, action);
  const cancel: DropdownAction = { text: t('downloadManager.cancel'), run: control('cancel') };
  const openText = actionLabel === '安装' || actionLabel === '运行' ? actionLabel : t('downloadManager.open');
  const actions: DropdownAction[] =
    status === 'downloading'
      ? [{ action: 'pause', text: t('downloadManager.pause'), run: control('pause') }, cancel]
      : status === 'paused'
        ? [{ action: 'resume', text: t('downloadManager.resume'), run: control('resume') }, cancel]
        : status === 'completed'
          ? [
              { action: 'open', text: openText, run: () => void controller.handleCompletedAction(app) },
              { title: '刷新应用状态', text: '🔄', run: () => void controller.checkInstallStatus(appKey(app), state.filePath) },
            ]
          : [];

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
        {actions.map(({ action, title, text, run }) => (
          <button key={text} type="button" className="dropdown-action" data-action={action} title={title} onClick={run}>
            {text}
          </button>
        ))}
      </div>
    </div>
  );
}
