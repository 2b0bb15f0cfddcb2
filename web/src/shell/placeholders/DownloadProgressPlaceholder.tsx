import type { DownloadProgressCallbacks } from '../navigation/useDownloadProgressCallbacks';

// Temporary: the hidden progress widget of the downloads part; it never reports.
export function DownloadProgressPlaceholder(_callbacks: DownloadProgressCallbacks) {
  return <div hidden />;
}
