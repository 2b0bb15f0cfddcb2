// Where a line may break inside a run of characters without blanks, by the Unicode line break
// class, from the table built out of the system's Unicode data: beside an ideograph, a kana or a
// Hangul syllable, after a hyphen, and beside the other signs a line breaks after or before;
// never beside a word joiner, a no-break character or a zero-width joiner, whatever stands on
// their other side.
import { RANGE_CLASSES, RANGE_STARTS } from 'virtual:line-breaks';
import { classLookup } from './classLookup';

/** "B" for a character a line may break beside, "J" for one that joins both its neighbours. */
export type LineBreakClass = 'B' | 'J' | '-';

/** The class of the code point `point`. */
export const lineBreakClassOf = classLookup(RANGE_STARTS, RANGE_CLASSES) as (point: number) => LineBreakClass;

/** Whether a line may break between characters of these classes, neither of them a blank. */
export const lineMayBreakBetween = (before: LineBreakClass, after: LineBreakClass) =>
  (before === 'B' || after === 'B') && before !== 'J' && after !== 'J';
