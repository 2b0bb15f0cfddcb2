// Background pictures come from the user (an address typed in, a stored value of an earlier run),
// so only addresses that name a picture on the web or a picture in place are used, and every one
// goes into a style value escaped.
import { isHttpAddress } from './webAddress';

/** True for an absolute http or https address, or a `data:image/…` address. */
export function isBackgroundAddress(text: string): boolean {
  if (isHttpAddress(text)) return true;
  try {
    const url = new URL(text);
    return url.protocol === 'data:' && /^data:image\//i.test(url.href);
  } catch {
    return false;
  }
}

/** The address as a CSS `url()` value: quotes and backslashes escaped, line breaks dropped. */
export function cssUrl(url: string): string {
  return `url("${url.replace(/[\\"]/g, '\\$&').replace(/[\n\r\f]/g, '')}")`;
}
