// Temporary: the hidden progress widget of the downloads part.
export function DownloadProgressPlaceholder() {
  return <div hidden />;
}
