// Unicode character classes the page lays text out by, read at build time from the system's
// Unicode data (Debian's unicode-data, the Unicode version of the system's ICU, which WebKit uses)
// and served to the page as modules:
//   - "virtual:bidi-classes": each code point's bidi class, as far as it sets a direction (the
//     strong letters, the numbers, the explicit embeddings, overrides and isolates, and the
//     separators, which are at the paragraph's direction); every other class counts as neutral;
//   - "virtual:line-breaks": the code points a line may break beside (ideographs, Hangul
//     syllables, and the letters of the scripts WebKit breaks by dictionary), only after (hyphens,
//     dashes, break-after signs) or only before (break-before signs), the digits, the marks, and
//     those that forbid a break on one side (closing and opening signs) or on either (a word
//     joiner, a no-break character, a zero-width joiner, a quotation mark), by their line break
//     class;
//   - "virtual:viramas": the code points of canonical combining class 9, the viramas, which join
//     the consonant before them to the one after in one cluster;
//   - "virtual:joining-types": how each code point joins its neighbours in the scripts that are
//     written joined (Arabic, Syriac, N'Ko, Mongolian...), by its joining type.
import { readFileSync } from 'node:fs';
import type { Plugin } from 'vite';

const UNICODE_DATA = '/usr/share/unicode';
const CODE_POINTS = 0x110000;

/** Maximal ranges of one class: each range's first code point and its class letter. */
interface ClassRanges {
  starts: number[];
  classes: string;
}

/** A file of the Unicode Character Database, the field of its lines that names the class, and
 * the page's letter for each class it names. */
interface ClassSource {
  file: string;
  field: number;
  letterOf: (name: string) => string;
}

/** The code points and the class a line of a file names: [first, last, class]. */
function parseLine(line: string, field: number): [number, number, string] | undefined {
  const fields = line.split('#', 1)[0].split(';');
  if (fields.length <= field) return undefined;
  const range = /^\s*([0-9A-F]{4,6})(?:\.\.([0-9A-F]{4,6}))?\s*$/.exec(fields[0]);
  if (!range) return undefined;
  return [parseInt(range[1], 16), parseInt(range[2] ?? range[1], 16), fields[field].trim()];
}

/**
 * The ranges of files of the Unicode Character Database, each class given the letter its
 * source's `letterOf` names for it ("-" for the rest). File by file, a later one over an earlier:
 * the defaults of its "@missing" lines first, in their order (a later one narrows an earlier),
 * then the classes its lines list.
 */
function parseClassRanges(files: { text: string; source: ClassSource }[]): ClassRanges {
  const letters = new Uint8Array(CODE_POINTS).fill('-'.charCodeAt(0));
  const set = ([from, to, name]: [number, number, string], source: ClassSource) =>
    letters.fill(source.letterOf(name).charCodeAt(0), from, to + 1);
  for (const { text, source } of files) {
    const lines = text.split('\n');
    for (const line of lines) {
      const missing = /^#\s*@missing:(.*)$/.exec(line);
      const parsed = missing && parseLine(missing[1], 1);
      if (parsed) set(parsed, source);
    }
    let count = 0;
    for (const line of lines) {
      const parsed = parseLine(line, source.field);
      if (parsed) {
        set(parsed, source);
        count += 1;
      }
    }
    if (count === 0) throw new Error(`${source.file} lists no class`);
  }
  const starts: number[] = [];
  let classes = '';
  for (let point = 0; point < CODE_POINTS; point++) {
    if (point > 0 && letters[point] === letters[point - 1]) continue;
    starts.push(point);
    classes += String.fromCharCode(letters[point]);
  }
  return { starts, classes };
}

// The page's letter for each bidi class: L and R letters, an Arabic letter, a European and an
// Arabic number, an explicit embedding, override or isolate (or its end), a segment or paragraph
// separator (a tab, a line break).
const BIDI_LETTERS: Record<string, string> = {
  L: 'L', Left_To_Right: 'L',
  R: 'R', Right_To_Left: 'R',
  AL: 'A', Arabic_Letter: 'A',
  EN: 'E', European_Number: 'E',
  AN: 'N', Arabic_Number: 'N',
  LRE: 'X', RLE: 'X', LRO: 'X', RLO: 'X', PDF: 'X', LRI: 'X', RLI: 'X', FSI: 'X', PDI: 'X',
  Left_To_Right_Embedding: 'X', Right_To_Left_Embedding: 'X', Left_To_Right_Override: 'X',
  Right_To_Left_Override: 'X', Pop_Directional_Format: 'X', Left_To_Right_Isolate: 'X',
  Right_To_Left_Isolate: 'X', First_Strong_Isolate: 'X', Pop_Directional_Isolate: 'X',
  S: 'S', B: 'S', Segment_Separator: 'S', Paragraph_Separator: 'S',
};
/** The letter a table of letters gives a class, or "-": only its own keys, never "toString". */
const letterIn = (letters: Record<string, string>, name: string) =>
  Object.hasOwn(letters, name) ? letters[name] : '-';
const bidiLetter = (name: string) => letterIn(BIDI_LETTERS, name);

// The page's letter for each line break class that bears on a break inside a word: ideographs
// (and kana, emoji), Hangul syllables, a zero-width space and the letters of Thai, Lao, Khmer and
// Myanmar (SA), which WebKit breaks between words by dictionary, break on either side; a
// break-after sign and an em dash only after (and never between two em dashes), a hyphen only
// after and never before a digit, a break-before sign only before; a word joiner, a no-break
// character (glue), a zero-width joiner join their neighbours, and a quotation mark is never
// broken beside; closing signs (and the signs a line never starts with) forbid a break before
// them, an opening sign one after it, a mark (or an emoji's skin tone) goes with the character
// before it.
const LINE_BREAK_LETTERS: Record<string, string> = {
  ID: 'B', CJ: 'B', H2: 'B', H3: 'B', EB: 'B', ZW: 'B', SA: 'B',
  BA: 'A', B2: 'A', HY: 'H', BB: 'F', NU: 'N',
  WJ: 'J', GL: 'J', ZWJ: 'J', QU: 'Q',
  CL: 'C', CP: 'C', EX: 'C', IS: 'C', SY: 'C', NS: 'C', IN: 'C', OP: 'O',
  CM: 'M', EM: 'M',
};
const breakLetter = (name: string) => letterIn(LINE_BREAK_LETTERS, name);

// The page's letter for a joining type: "D" joins both neighbours (dual joining, or join causing
// as a tatweel or a zero-width joiner), "F" only the one after (left joining: the next letter in
// a right-to-left script), "R" only the one before (right joining), "T" lets its neighbours join
// across it (transparent, as a mark); the rest join nothing. The types the shaping file does not
// list are transparent for a mark or a format character, and join nothing otherwise.
const JOINING_LETTERS: Record<string, string> = { D: 'D', C: 'D', L: 'F', R: 'R', T: 'T' };
const TRANSPARENT_CATEGORIES = new Set(['Mn', 'Me', 'Cf']);

const TABLES: Record<string, ClassSource[]> = {
  'virtual:bidi-classes': [{ file: 'extracted/DerivedBidiClass.txt', field: 1, letterOf: bidiLetter }],
  'virtual:line-breaks': [{ file: 'LineBreak.txt', field: 1, letterOf: breakLetter }],
  'virtual:viramas': [
    { file: 'extracted/DerivedCombiningClass.txt', field: 1, letterOf: (name) => (name === '9' ? 'V' : '-') },
  ],
  'virtual:joining-types': [
    { file: 'UnicodeData.txt', field: 2, letterOf: (name) => (TRANSPARENT_CATEGORIES.has(name) ? 'T' : '-') },
    { file: 'ArabicShaping.txt', field: 2, letterOf: (name) => letterIn(JOINING_LETTERS, name) },
  ],
};

/** Serves the system's Unicode classes to the page; the build fails, saying why, without them. */
export function unicodeClassTables(folder = UNICODE_DATA): Plugin {
  return {
    name: 'unicode-class-tables',
    // Only the table names: `in` would take "toString" or "constructor" for one too.
    resolveId: (id) => (Object.hasOwn(TABLES, id) ? `\0${id}` : undefined),
    load(id) {
      const sources = id.startsWith('\0') && Object.hasOwn(TABLES, id.slice(1)) ? TABLES[id.slice(1)] : undefined;
      if (!sources) return undefined;
      const files = sources.map((source) => {
        const file = `${folder}/${source.file}`;
        try {
          const text = readFileSync(file, 'utf8');
          this.addWatchFile(file);
          return { text, source };
        } catch (error) {
          throw new Error(`the Unicode data ${file} (Debian's unicode-data) cannot be read: ${String(error)}`);
        }
      });
      const { starts, classes } = parseClassRanges(files);
      return [
        `export const RANGE_STARTS = new Uint32Array(${JSON.stringify(starts)});`,
        `export const RANGE_CLASSES = ${JSON.stringify(classes)};`,
      ].join('\n');
    },
  };
}
