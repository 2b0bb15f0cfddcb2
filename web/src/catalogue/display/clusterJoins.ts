// What a place to break inside a word must not split, from the tables built out of the system's
// Unicode data: a virama and the consonant after it, which are drawn as one cluster, and two
// letters of a script written joined (Arabic, Syriac, N'Ko, Mongolian...) that join each other.
// WebKit shapes the text on either side of a <wbr> apart, so a letter before it takes the form
// that ends a word and the one after it the form that begins one.
import { RANGE_CLASSES as JOINING_CLASSES, RANGE_STARTS as JOINING_STARTS } from 'virtual:joining-types';
import { RANGE_CLASSES as VIRAMA_CLASSES, RANGE_STARTS as VIRAMA_STARTS } from 'virtual:viramas';
import { classLookup } from './classLookup';

const viramaClassOf = classLookup(VIRAMA_STARTS, VIRAMA_CLASSES);
const joiningTypeOf = classLookup(JOINING_STARTS, JOINING_CLASSES);

/** Whether the code point `point` is a virama (canonical combining class 9). */
export const isVirama = (point: number) => viramaClassOf(point) === 'V';

/**
 * How the letters of a word join, followed a character at a time: whether a break before the
 * next character would part two letters that join.
 */
export class LetterJoins {
  // Whether the last character that is not transparent joins the one after it.
  private joinsNext = false;

  /** Whether the code point `point`, coming next, joins the letter before it. */
  joinsPrevious(point: number): boolean {
    const type = joiningTypeOf(point);
    return this.joinsNext && (type === 'D' || type === 'R' || type === 'T');
  }

  /** The code point `point` has come. */
  next(point: number): void {
    const type = joiningTypeOf(point);
    if (type !== 'T') this.joinsNext = type === 'D' || type === 'F';
  }
}
