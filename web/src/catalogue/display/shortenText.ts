// A text cut to a length for a place that shows no more of it, marked as cut.

const COMBINING_MARK = /\p{M}/u;
const isLowSurrogate = (unit: number) => unit >= 0xdc00 && unit <= 0xdfff;

/** Where a text may be cut at or before `length`: never inside a character or before its marks. */
function cutPoint(text: string, length: number): number {
  let at = length;
  for (;;) {
    if (at > 0 && isLowSurrogate(text.charCodeAt(at))) at -= 1;
    const next = text.codePointAt(at);
    if (at === 0 || next === undefined || !COMBINING_MARK.test(String.fromCodePoint(next))) return at;
    at -= 1;
  }
}

/** The text whole when it has at most `length` UTF-16 units, else its start and "...". */
export function shortenText(text: string, length: number): string {
  return text.length <= length ? text : `${text.slice(0, cutPoint(text, length))}...`;
}
