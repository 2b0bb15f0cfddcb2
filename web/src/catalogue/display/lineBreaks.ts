// Where a line may break inside a run of characters without blanks, by the Unicode line break
// class, from the table built out of the system's Unicode data: beside an ideograph, a kana or a
// Hangul syllable, after a hyphen, and beside the other signs a line breaks after or before.
import { RANGE_CLASSES, RANGE_STARTS } from 'virtual:line-breaks';
import { classLookup } from './classLookup';

const breakClassOf = classLookup(RANGE_STARTS, RANGE_CLASSES);

/** Whether a line may break beside the code point `point`, whatever stands around it. */
export const lineMayBreakBeside = (point: number) => breakClassOf(point) === 'B';
