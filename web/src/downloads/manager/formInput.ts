// The texts the user types on the download manager page: a copy count and a download URL.

const DECIMAL = /^[+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?$/;
const HEXADECIMAL = /^0[xX][0-9a-fA-F]+$/;

/**
 * The copy count of an answer: a decimal or "0x" hexadecimal number whose leading whole number
 * (the digits before any point or exponent) is at least 1; null for anything else.
 */
export function parseCopyCount(answer: string | null): number | null {
  if (answer === null) return null;
  const text = answer.trim();
  let count: number;
  if (HEXADECIMAL.test(text)) count = parseInt(text.slice(2), 16);
  else if (DECIMAL.test(text)) count = parseInt(text, 10);
  else return null;
  return Number.isFinite(count) && count >= 1 ? count : null;
}

/** The last segment of the URL's path as the URL parser writes it; "download" for none. */
export function fileNameFromUrl(text: string): string {
  try {
    return new URL(text).pathname.split('/').pop() || 'download';
  } catch {
    return 'download';
  }
}
