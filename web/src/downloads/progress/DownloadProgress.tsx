// The progress widget that App places once in its layout. Nothing in the page gives it a
// download to show, so it is a container that takes no room and never calls its callbacks;
// the fall-back downloader reports only to its own listeners and the log.
import { memo } from 'react';

export interface DownloadProgressItem {
  name?: string;
  appId?: string;
  filePath?: string;
}

export interface DownloadProgressProps {
  onDownloadStart: (item: DownloadProgressItem) => void;
  onDownloadComplete: (item: DownloadProgressItem) => void;
  onDownloadError: (item: DownloadProgressItem, error: unknown) => void;
  theme?: string;
}

function DownloadProgressWidget(_props: DownloadProgressProps) {
  return <div data-download-progress="" style={{ display: 'none' }} />;
}

export const DownloadProgress = memo(DownloadProgressWidget);
