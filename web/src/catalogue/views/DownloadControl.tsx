import { memo, type MouseEvent } from 'react';
import { appKey, type AppDownloadState } from '../../shared/appContracts';
import type { AppItemProps } from './appItemProps';
import { DownloadDropdown } from './DownloadDropdown';

const IDLE: AppDownloadState = { status: 'idle', progress: 0, speed: '', taskId: null };

// A press inside the control acts only on the download, never on the card around it.
const keepInside = (event: MouseEvent) => event.stopPropagation();

type DownloadControlProps = Omit<AppItemProps, 'onSelect'>;

/** The download button by the app's status and, while it is open, the app's dropdown. */
export const DownloadControl = memo(function DownloadControl({
  app,
  downloadState,
  actionState,
  isDropdownOpen,
  controller,
  t,
}: DownloadControlProps) {
  const state = downloadState ?? IDLE;
  const { status } = state;
  const key = appKey(app);
  const disabled = status === 'pausing' || status === 'resuming';

  const press = () => {
    if (status === 'downloading') void controller.handleDownloadControl(app, 'pause');
    else if (status === 'paused') void controller.handleDownloadControl(app, 'resume');
    else if (status === 'completed') void controller.handleCompletedAction(app);
    else if (!disabled) void controller.handleDownload(app);
  };

  const progress = typeof state.progress === 'number' && Number.isFinite(state.progress) ? state.progress : 0;
  return (
    <div className="download-control" data-download-dropdown="" onClick={keepInside}>
      <button
        type="button"
        className="download-button"
        data-testid="download-button"
        data-status={status}
        disabled={disabled}
        onClick={press}
      >
        {status === 'downloading' ? (
          <>
            <span className="download-progress-fill">
              <span className="download-progress-bar" style={{ width: `${Math.min(Math.max(progress, 0), 100)}%` }} />
            </span>
            <span className="download-progress-label">{Math.round(progress)}%</span>
          </>
        ) : (
          controller.getDownloadButtonText(key)
        )}
      </button>
      {isDropdownOpen && (
        <DownloadDropdown
          app={app}
          state={state}
          actionLabel={actionState?.action}
          controller={controller}
          t={t}
        />
      )}
    </div>
  );
});
