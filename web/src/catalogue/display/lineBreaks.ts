// Where a line may break inside a run of characters without blanks, by the Unicode line break
// class, from the table built out of the system's Unicode data: beside an ideograph, a kana or a
// Hangul syllable, after a hyphen or a dash, before the signs a line breaks before; never before
// a hyphen, a dash, a closing sign or a mark, after an opening sign, between a hyphen and the
// digit after it, beside a quotation mark, and never beside a word joiner, a no-break character
// or a zero-width joiner, whatever stands on their other side. Where the rules are in doubt, no
// break: a word that is given places to break at costs nothing where it breaks anyway.
import { RANGE_CLASSES, RANGE_STARTS } from 'virtual:line-breaks';
import { classLookup } from './classLookup';

/**
 * "B" for a character a line may break on either side of, "A" for one it breaks after but never
 * before (a break-after sign, an em dash), "H" for a hyphen (as "A", but not before a digit), "F"
 * for one it breaks before but never after, "N" for a digit, "J" for one that joins both its
 * neighbours, "Q" for one a line never breaks beside (a quotation mark), "C" for one it never
 * breaks before (a closing sign), "O" for one it never breaks after (an opening sign), "M" for a
 * mark, which belongs to the character before it.
 */
export type LineBreakClass = 'B' | 'A' | 'H' | 'F' | 'N' | 'J' | 'Q' | 'C' | 'O' | 'M' | '-';

/** The class of the code point `point`. */
export const lineBreakClassOf = classLookup(RANGE_STARTS, RANGE_CLASSES) as (point: number) => LineBreakClass;

const NO_BREAK_AFTER = new Set<LineBreakClass>(['F', 'J', 'Q', 'O']);
const NO_BREAK_BEFORE = new Set<LineBreakClass>(['A', 'H', 'J', 'Q', 'C', 'M']);

/**
 * Whether a line may break between characters of these classes, neither of them a blank; a mark
 * stands for the character it is on.
 */
export function lineMayBreakBetween(before: LineBreakClass, after: LineBreakClass): boolean {
  if (NO_BREAK_AFTER.has(before) || NO_BREAK_BEFORE.has(after)) return false;
  return before === 'B' || before === 'A' || (before === 'H' && after !== 'N') || after === 'B' || after === 'F';
}
