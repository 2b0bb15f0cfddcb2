// Background images are loaded once per address for the page's life, so that switching to a
// background seen before shows a loaded picture. A failed load is forgotten, to be tried again.
const imagePreloadCache = new Map<string, Promise<void>>();

/** Settles when the image has loaded or failed; never rejects. */
export function preloadImage(url: string): Promise<void> {
  if (!url) return Promise.resolve();
  const cached = imagePreloadCache.get(url);
  if (cached) return cached;
  const loading = new Promise<void>((resolve) => {
    const image = new Image();
    image.onload = () => {
      imagePreloadCache.set(url, Promise.resolve());
      resolve();
    };
    image.onerror = (error) => {
      imagePreloadCache.delete(url);
      console.warn(`Failed to preload image: ${url}`, error);
      resolve();
    };
    image.src = url;
  });
  imagePreloadCache.set(url, loading);
  return loading;
}
