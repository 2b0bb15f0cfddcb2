// The preset pictures are loaded once in the page's life, in idle time, so that choosing one
// shows it at once. A picture is remembered only once it has loaded.
import { loadImage } from './imageFile';

const loadedUrls = new Set<string>();

export function preloadPresetImages(options: { url: string }[]): void {
  for (const { url } of options) {
    if (!url || loadedUrls.has(url)) continue;
    loadImage(url).then(
      () => loadedUrls.add(url),
      () => {},
    );
  }
}

const FALLBACK_DELAY_MS = 100;

/** Runs `work` when the web view is idle (or 100 ms later where it cannot say); the canceller. */
export function whenIdle(work: () => void): () => void {
  if (typeof window.requestIdleCallback === 'function') {
    const handle = window.requestIdleCallback(work);
    return () => window.cancelIdleCallback(handle);
  }
  const timer = window.setTimeout(work, FALLBACK_DELAY_MS);
  return () => window.clearTimeout(timer);
}
