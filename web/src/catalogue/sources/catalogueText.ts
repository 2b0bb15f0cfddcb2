// Reading a catalogue document's text, shared by the address check and the file import.
import { exceedsSourceSizeLimit } from '../../shared/sourceSizeLimit';

export const SOURCE_TOO_LARGE_TEXT = '软件源文件过大，请确保小于10MB';

/** A document over the size limit; never retried, never parsed. */
export class SourceTooLargeError extends Error {
  constructor() {
    super(SOURCE_TOO_LARGE_TEXT);
    this.name = 'SourceTooLargeError';
  }
}

/** The JSON value of a catalogue text; a leading byte-order mark is not part of it. */
export function parseCatalogueText(text: string): unknown {
  if (exceedsSourceSizeLimit(text)) throw new SourceTooLargeError();
  return JSON.parse(text.charCodeAt(0) === 0xfeff ? text.slice(1) : text);
}
