// A lookup of each code point's class in a table of ranges built from the Unicode data. Every
// text of the cards goes through it, so the basic plane, where nearly every catalogue text lies,
// is looked up in a table of its own, of each code point's class letter.

const BASIC_PLANE = 0x10000;

/** The class letter of a code point, from ranges of one class each, rising from code point 0. */
export function classLookup(starts: Uint32Array, classes: string): (point: number) => string {
  const basicPlane = new Uint8Array(BASIC_PLANE);
  for (let range = 0; range < starts.length && starts[range] < BASIC_PLANE; range++) {
    const end = Math.min(starts[range + 1] ?? BASIC_PLANE, BASIC_PLANE);
    basicPlane.fill(classes.charCodeAt(range), starts[range], end);
  }
  return (point) => {
    if (point < BASIC_PLANE) return String.fromCharCode(basicPlane[point]);
    let low = 0;
    let high = starts.length - 1;
    while (low < high) {
      const middle = (low + high + 1) >> 1;
      if (starts[middle] <= point) low = middle;
      else high = middle - 1;
    }
    return classes[low];
  };
}
