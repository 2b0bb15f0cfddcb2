// The largest catalogue the page takes in: a fetched body or an imported file above it is refused
// before it is parsed, so one huge document cannot stall the page or fill local storage.

export const SOURCE_SIZE_LIMIT_BYTES = 10 * 1024 * 1024;

/**
 * The text's length in UTF-8 bytes, a lone surrogate counting as the three of U+FFFD, as an
 * encoder writes it. Counted unit by unit: encoding a text of megabytes only to learn its size
 * takes ten times as long, in the same task as the catalogue's parse.
 */
export function utf8Length(text: string): number {
  let bytes = 0;
  for (let i = 0; i < text.length; i += 1) {
    const code = text.charCodeAt(i);
    if (code < 0x80) bytes += 1;
    else if (code < 0x800) bytes += 2;
    else if (code >= 0xd800 && code < 0xdc00 && (text.charCodeAt(i + 1) & 0xfc00) === 0xdc00) {
      bytes += 4;
      i += 1;
    } else bytes += 3;
  }
  return bytes;
}

/** True when the text takes more than the limit in UTF-8 bytes. */
export function exceedsSourceSizeLimit(text: string): boolean {
  // A UTF-16 unit takes 1 to 3 bytes, so most texts are decided without counting them.
  if (text.length > SOURCE_SIZE_LIMIT_BYTES) return true;
  if (text.length * 3 <= SOURCE_SIZE_LIMIT_BYTES) return false;
  return utf8Length(text) > SOURCE_SIZE_LIMIT_BYTES;
}
