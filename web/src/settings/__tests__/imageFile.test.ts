import { afterEach, describe, expect, it, vi } from 'vitest';
import { imageToStore, refuseImageFile, scaledSize } from '../background/imageFile';

afterEach(() => vi.restoreAllMocks());

describe('refuseImageFile', () => {
  it.each([
    { type: 'image/png', size: 3 * 1024 * 1024, refusal: null },
    { type: 'image/png', size: 3 * 1024 * 1024 + 1, refusal: '图片大小不能超过3MB' },
    { type: 'image/svg+xml', size: 10, refusal: null },
    { type: '', size: 10, refusal: '请上传图片文件' },
    { type: 'text/plain', size: 10, refusal: '请上传图片文件' },
    { type: 'application/image', size: 10, refusal: '请上传图片文件' },
  ])('$type of $size bytes: $refusal', ({ type, size, refusal }) => {
    expect(refuseImageFile({ type, size })).toBe(refusal);
  });
});

describe('scaledSize', () => {
  // The drawing surface takes the integer parts.
  it.each([
    { from: [1920, 1080], to: [1920, 1080] },
    { from: [1921, 1080], to: [1920, 1079] },
    { from: [4000, 3000], to: [1440, 1080] },
    { from: [1000, 2000], to: [540, 1080] },
    { from: [2500, 1000], to: [1920, 768] },
  ])('$from fits as $to', ({ from, to }) => {
    const { width, height } = scaledSize({ width: from[0], height: from[1] });
    expect([Math.trunc(width), Math.trunc(height)]).toEqual(to);
    expect(width).toBeLessThanOrEqual(1920);
    expect(height).toBeLessThanOrEqual(1080);
  });
});

describe('imageToStore', () => {
  const picture = (naturalWidth: number, naturalHeight: number) =>
    ({ naturalWidth, naturalHeight }) as HTMLImageElement;

  it('keeps a picture that fits the screen as it was read', () => {
    expect(imageToStore(picture(1920, 1080), 'data:image/png;base64,AAAA')).toBe('data:image/png;base64,AAAA');
  });

  it('keeps the picture as read, with a warning, when it cannot be scaled', () => {
    // jsdom has no drawing surfaces: getContext answers null.
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => {});
    expect(imageToStore(picture(4000, 3000), 'data:image/png;base64,BBBB')).toBe('data:image/png;base64,BBBB');
    expect(warn).toHaveBeenCalledWith('Image compression failed:', expect.any(Error));
  });
});
