// Which addresses name something on the web. Catalogues, sources and backgrounds come from
// anywhere, so the page downloads, fetches and loads only what passes this check.

function parsed(text: string): URL | null {
  try {
    return new URL(text);
  } catch {
    return null;
  }
}

// An address every URL parser reads as http or https: a host of plain name labels whose last one
// starts with a letter (so it never reads as a number), or four decimal numbers up to 255; a
// port of at most four digits; a path of printable ASCII. A catalogue's addresses are nearly all
// of this form and are told at once; any other text, and any holding punycode ("xn--", which the
// parser checks), goes through the full parser.
const NAME_HOST = '(?:[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?\\.)*[a-z](?:[a-z0-9-]{0,61}[a-z0-9])?';
const IPV4_PART = '(?:25[0-5]|2[0-4]\\d|1\\d\\d|[1-9]?\\d)';
const PLAIN_WEB_ADDRESS = new RegExp(
  `^https?://(?:${NAME_HOST}|${IPV4_PART}(?:\\.${IPV4_PART}){3})(?::\\d{1,4})?(?:/[\\x21-\\x7e]*)?$`,
  'i',
);

/** True for an absolute http or https address. */
export function isHttpAddress(value: unknown): value is string {
  if (typeof value !== 'string') return false;
  if (PLAIN_WEB_ADDRESS.test(value) && !/xn--/i.test(value)) return true;
  const url = parsed(value);
  return url !== null && (url.protocol === 'http:' || url.protocol === 'https:');
}
