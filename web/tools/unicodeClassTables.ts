// Unicode character classes the page lays text out by, read at build time from the system's
// Unicode data (Debian's unicode-data, the Unicode version of the system's ICU, which WebKit uses)
// and served to the page as two modules:
//   - "virtual:bidi-classes": each code point's bidi class, as far as it sets a direction (the
//     strong letters, the numbers, the explicit embeddings, overrides and isolates, and the
//     separators, which are at the paragraph's direction); every other class counts as neutral;
//   - "virtual:line-breaks": the code points a line may break beside (ideographs, Hangul
//     syllables, hyphens, break-after and break-before signs) and those that forbid a break on
//     either side (a word joiner, a no-break character, a zero-width joiner), by their line break
//     class.
import { readFileSync } from 'node:fs';
import type { Plugin } from 'vite';

export const UNICODE_DATA = '/usr/share/unicode';
const CODE_POINTS = 0x110000;

/** Maximal ranges of one class: each range's first code point and its class letter. */
export interface ClassRanges {
  starts: number[];
  classes: string;
}

/**
 * The ranges of a file of the Unicode Character Database, each class given the letter `letterOf`
 * names for it ("-" for the rest): the defaults of its "@missing" lines first, in their order (a
 * later one narrows an earlier), then the classes its lines list.
 */
export function parseClassRanges(text: string, letterOf: (name: string) => string): ClassRanges {
  const letters = new Uint8Array(CODE_POINTS).fill('-'.charCodeAt(0));
  const set = (first: string, last: string | undefined, name: string) => {
    const from = parseInt(first, 16);
    const to = last === undefined ? from : parseInt(last, 16);
    letters.fill(letterOf(name).charCodeAt(0), from, to + 1);
  };
  const missing = /^#\s*@missing:\s*([0-9A-F]+)\.\.([0-9A-F]+)\s*;\s*(\w+)/;
  const listed = /^([0-9A-F]+)(?:\.\.([0-9A-F]+))?\s*;\s*(\w+)/;
  const lines = text.split('\n');
  for (const line of lines) {
    const match = missing.exec(line);
    if (match) set(match[1], match[2], match[3]);
  }
  let count = 0;
  for (const line of lines) {
    const match = listed.exec(line);
    if (match) {
      set(match[1], match[2], match[3]);
      count += 1;
    }
  }
  if (count === 0) throw new Error('no class is listed');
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
export const bidiLetter = (name: string) => BIDI_LETTERS[name] ?? '-';

// The line break classes beside which a line may break: ideographs (and kana, emoji) and Hangul
// syllables, a zero-width space, the signs a line breaks after or before, and hyphens; and those
// that join their neighbours: a word joiner, a no-break character (glue), a zero-width joiner.
const BREAKING = new Set(['ID', 'CJ', 'H2', 'H3', 'EB', 'ZW', 'BA', 'BB', 'B2', 'HY']);
const JOINING = new Set(['WJ', 'GL', 'ZWJ']);
export const breakLetter = (name: string) => (BREAKING.has(name) ? 'B' : JOINING.has(name) ? 'J' : '-');

const TABLES: Record<string, { file: string; letterOf: (name: string) => string }> = {
  'virtual:bidi-classes': { file: 'extracted/DerivedBidiClass.txt', letterOf: bidiLetter },
  'virtual:line-breaks': { file: 'LineBreak.txt', letterOf: breakLetter },
};

/** Serves the system's Unicode classes to the page; the build fails, saying why, without them. */
export function unicodeClassTables(folder = UNICODE_DATA): Plugin {
  return {
    name: 'unicode-class-tables',
    resolveId: (id) => (id in TABLES ? `\0${id}` : undefined),
    load(id) {
      const table = id.startsWith('\0') ? TABLES[id.slice(1)] : undefined;
      if (!table) return undefined;
      const file = `${folder}/${table.file}`;
      let text: string;
      try {
        text = readFileSync(file, 'utf8');
      } catch (error) {
        throw new Error(`the Unicode data ${file} (Debian's unicode-data) cannot be read: ${String(error)}`);
      }
      this.addWatchFile(file);
      const { starts, classes } = parseClassRanges(text, table.letterOf);
      return [
        `export const RANGE_STARTS = new Uint32Array(${JSON.stringify(starts)});`,
        `export const RANGE_CLASSES = ${JSON.stringify(classes)};`,
      ].join('\n');
    },
  };
}
