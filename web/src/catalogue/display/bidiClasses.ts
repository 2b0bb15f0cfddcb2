// Each character's Unicode bidi class, from the table built out of the system's Unicode data
// (the version of the ICU that WebKit lays text out with), as far as it sets a direction.
import { RANGE_CLASSES, RANGE_STARTS } from 'virtual:bidi-classes';
import { classLookup } from './classLookup';

/**
 * "L", "R" and "A" for the strong letters (left to right, right to left, Arabic); "E" and "N"
 * for European and Arabic numbers; "X" for an explicit embedding, override or isolate, or its
 * end; "S" for a segment or paragraph separator (a tab, a line break), which is at the
 * paragraph's direction whatever stands around it; "-" for every class that takes its direction
 * from around it.
 */
export type BidiClass = 'L' | 'R' | 'A' | 'E' | 'N' | 'X' | 'S' | '-';

/** The class of the code point `point`. */
export const bidiClassOf = classLookup(RANGE_STARTS, RANGE_CLASSES) as (point: number) => BidiClass;
