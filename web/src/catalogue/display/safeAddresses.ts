// Which catalogue addresses the page acts on. A catalogue comes from anywhere, so only web
// addresses are downloaded, and only web addresses or inline pictures are loaded as images.

function parsed(text: string): URL | null {
  try {
    return new URL(text);
  } catch {
    return null;
  }
}

/** True for an absolute http or https address. */
export function isHttpAddress(value: unknown): value is string {
  if (typeof value !== 'string') return false;
  const url = parsed(value);
  return url !== null && (url.protocol === 'http:' || url.protocol === 'https:');
}

const INLINE_IMAGE = /^data:image\//i;

/** The address when it may be shown as an image (http, https, data:image/…), else undefined. */
export function imageSource(value: unknown): string | undefined {
  if (typeof value !== 'string') return undefined;
  const trimmed = value.trim();
  if (INLINE_IMAGE.test(trimmed)) return trimmed;
  return isHttpAddress(trimmed) ? trimmed : undefined;
}
