// Tells whether an image address loads, off screen and without keeping anything. A catalogue's
// address is checked by the core first, and only the picture it passed is loaded. A source of a
// thousand apps starts a thousand checks at once, so the loads are capped: a few run at a time
// and the rest wait their turn in order; a load that neither finishes nor fails within the time
// limit counts as failed and is stopped.

import { checkedPicture } from './checkedPictures';

export const IMAGE_CHECK_TIME_LIMIT_MS = 8000;
export const IMAGE_CHECK_CONCURRENCY = 6;

/** What a check needs of an image element. */
export interface LoadableImage {
  onload: ((event: Event) => void) | null;
  onerror: ((event: Event | string) => void) | null;
  src: string;
}

export interface ImageCheckerOptions {
  timeLimitMs?: number;
  maxConcurrent?: number;
  createImage?: () => LoadableImage;
}

export type ImageCheck = (url: unknown) => Promise<boolean>;

export function createImageChecker({
  timeLimitMs = IMAGE_CHECK_TIME_LIMIT_MS,
  maxConcurrent = IMAGE_CHECK_CONCURRENCY,
  createImage = () => new Image(),
}: ImageCheckerOptions = {}): ImageCheck {
  const waiting: (() => void)[] = [];
  let running = 0;

  const startWaiting = () => {
    while (running < maxConcurrent && waiting.length > 0) {
      running += 1;
      waiting.shift()!();
    }
  };

  const load = (url: string, settle: (loaded: boolean) => void) => {
    const image = createImage();
    let settled = false;
    const finish = (loaded: boolean, stop: boolean) => {
      if (settled) return;
      settled = true;
      window.clearTimeout(timer);
      image.onload = null;
      image.onerror = null;
      if (stop) image.src = '';
      running -= 1;
      settle(loaded);
      startWaiting();
    };
    const timer = window.setTimeout(() => finish(false, true), timeLimitMs);
    image.onload = () => finish(true, false);
    image.onerror = () => finish(false, false);
    image.src = url;
  };

  return (url) => {
    if (typeof url !== 'string' || url.trim() === '') return Promise.resolve(false);
    return new Promise((resolve) => {
      waiting.push(() => load(url, resolve));
      startWaiting();
    });
  };
}

const loadsChecked = createImageChecker();

/** The page's one checker: its cap holds across every check under way. */
export const checkImage: ImageCheck = (url) => {
  if (typeof url !== 'string' || url.trim() === '') return Promise.resolve(false);
  return checkedPicture(url.trim()).then((source) => (source === undefined ? false : loadsChecked(source)));
};
