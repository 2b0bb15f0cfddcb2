import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createImageChecker, type LoadableImage } from '../checkImage';

// Images that load only when the test says so.
function fakeImages() {
  const made: (LoadableImage & { settle: (loaded: boolean) => void })[] = [];
  const createImage = () => {
    const image = {
      onload: null,
      onerror: null,
      src: '',
      settle(loaded: boolean) {
        (loaded ? image.onload : image.onerror)?.(new Event(loaded ? 'load' : 'error'));
      },
    } as LoadableImage & { settle: (loaded: boolean) => void };
    made.push(image);
    return image;
  };
  const loading = () => made.filter((image) => image.src !== '' && image.onload !== null);
  return { made, createImage, loading };
}

beforeEach(() => {
  vi.useFakeTimers();
});
afterEach(() => vi.useRealTimers());

describe('checkImage', () => {
  it.each([undefined, null, '', '   ', 7])('settles %o with false without loading', async (url) => {
    const images = fakeImages();
    const check = createImageChecker({ createImage: images.createImage });
    await expect(check(url)).resolves.toBe(false);
    expect(images.made).toHaveLength(0);
  });

  it('answers true on load and false on error', async () => {
    const images = fakeImages();
    const check = createImageChecker({ createImage: images.createImage });
    const loaded = check('http://127.0.0.1:9/a.png');
    const failed = check('http://127.0.0.1:9/b.png');
    images.made[0].settle(true);
    images.made[1].settle(false);
    await expect(loaded).resolves.toBe(true);
    await expect(failed).resolves.toBe(false);
    expect(images.made.map((image) => image.src)).toEqual(['http://127.0.0.1:9/a.png', 'http://127.0.0.1:9/b.png']);
  });

  it('stops a load that neither finishes nor fails within the time limit', async () => {
    const images = fakeImages();
    const check = createImageChecker({ createImage: images.createImage, timeLimitMs: 500 });
    const answer = check('http://127.0.0.1:9/slow.png');
    await vi.advanceTimersByTimeAsync(499);
    expect(images.loading()).toHaveLength(1);
    await vi.advanceTimersByTimeAsync(1);
    await expect(answer).resolves.toBe(false);
    expect(images.made[0].src).toBe('');
    // A late answer of the stopped load changes nothing.
    images.made[0].settle(true);
    await expect(answer).resolves.toBe(false);
  });

  it('runs at most the cap of loads at once and starts the waiting ones in order', async () => {
    const images = fakeImages();
    const check = createImageChecker({ createImage: images.createImage, maxConcurrent: 2, timeLimitMs: 1000 });
    const answers = [1, 2, 3, 4, 5].map((n) => check(`http://127.0.0.1:9/${n}.png`));
    expect(images.loading().map((image) => image.src)).toEqual(['http://127.0.0.1:9/1.png', 'http://127.0.0.1:9/2.png']);

    await vi.advanceTimersByTimeAsync(600);
    images.made[1].settle(true);
    expect(images.loading().map((image) => image.src)).toEqual(['http://127.0.0.1:9/1.png', 'http://127.0.0.1:9/3.png']);

    // A timed-out load frees its place too; each load's time limit counts from its own start.
    await vi.advanceTimersByTimeAsync(400);
    expect(images.loading().map((image) => image.src)).toEqual(['http://127.0.0.1:9/3.png', 'http://127.0.0.1:9/4.png']);
    await vi.advanceTimersByTimeAsync(600);
    expect(images.loading().map((image) => image.src)).toEqual(['http://127.0.0.1:9/4.png', 'http://127.0.0.1:9/5.png']);
    images.made[3].settle(true);
    images.made[4].settle(false);
    await expect(Promise.all(answers)).resolves.toEqual([false, true, false, true, false]);
  });
});
