// A letter followed by a long run of combining marks is one grapheme that the web view shapes as
// a whole, at a cost that grows with the square of the run: sixty thousand accents on one letter
// hold the window for half a minute. No script writes more than a few marks on one letter, and
// Unicode's Stream-Safe Text Format allows 30 in a row, so the marks past the 30th are dropped.

/** The most combining marks kept in a row, as the Stream-Safe Text Format allows. */
export const MAX_COMBINING_MARKS = 30;

const LONG_MARK_RUN = new RegExp(`(\\p{M}{${MAX_COMBINING_MARKS}})\\p{M}+`, 'gu');

/** The text with every run of combining marks cut to its first 30. */
export function cutCombiningMarkRuns(text: string): string {
  return text.replace(LONG_MARK_RUN, '$1');
}
