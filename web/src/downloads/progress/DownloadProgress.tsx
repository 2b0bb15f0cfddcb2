// The progress widget that App places once in its layout. Nothing in the page gives it a
// download to show, so it is a container that takes no room and never calls its callbacks;
// the fall-back downloader reports only to its own listeners and the log.
import { memo } from 'react';
import type { DownloadProgressCallbacks } from '../../shared/appContracts';

export interface DownloadProgressProps extends DownloadProgressCallbacks {
  theme?: string;
}

function DownloadProgressWidget(_props: DownloadProgressProps) {
  return <div data-download-progress="" style={{ display: 'none' }} />;
}

export const DownloadProgress = memo(DownloadProgressWidget);
