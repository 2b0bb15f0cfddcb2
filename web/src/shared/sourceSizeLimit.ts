// The largest catalogue the page takes in: a fetched body or an imported file above it is refused
// before it is parsed, so one huge document cannot stall the page or fill local storage.

export const SOURCE_SIZE_LIMIT_BYTES = 10 * 1024 * 1024;

/** True when the text takes more than the limit in UTF-8 bytes. */
export function exceedsSourceSizeLimit(text: string): boolean {
  // A UTF-16 unit takes 1 to 3 bytes, so most texts are decided without encoding them.
  if (text.length > SOURCE_SIZE_LIMIT_BYTES) return true;
  if (text.length * 3 <= SOURCE_SIZE_LIMIT_BYTES) return false;
  return new Blob([text]).size > SOURCE_SIZE_LIMIT_BYTES;
}
