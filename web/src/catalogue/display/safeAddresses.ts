// Which catalogue addresses the page acts on. A catalogue comes from anywhere, so only web
// addresses are downloaded, and only web addresses or inline pictures are loaded as images.
import { isHttpAddress } from '../../shared/webAddress';

const INLINE_IMAGE = /^data:image\//i;

/** The address when it may be shown as an image (http, https, data:image/…), else undefined. */
export function imageSource(value: unknown): string | undefined {
  if (typeof value !== 'string') return undefined;
  const trimmed = value.trim();
  if (INLINE_IMAGE.test(trimmed)) return trimmed;
  return isHttpAddress(trimmed) ? trimmed : undefined;
}
