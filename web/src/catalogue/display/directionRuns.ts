// How a long text with many changes of writing direction, or a long unbroken word, is laid out
// in pieces the web view lays out quickly. WebKitGTK's line layout takes a time that grows with
// the lines of a paragraph times its runs of one direction, and much faster still inside one
// word that must be broken across lines: 4,000 letters of Latin and Hebrew in turn take 10 s in
// a card's width, the same letters in one direction 40 ms, and 64,000 in turn never end; 21,000
// words of one Latin and one Hebrew letter each (64,000 characters) take 1.4 s on the app's page.
// So a text is cut into blocks, each a paragraph of its own, whose runs bound the cost. A text of
// words of one direction, or of up to 4,096 runs between its line breaks (some 20,000 characters
// of Hebrew and English words in turn), is one block and shows as it always did; past that a line
// ends early where a block ends. A long word of one direction costs too, in every script that is
// shaped: it is given places to break at, where its line wraps only if it must.
//
// A character's direction is its Unicode bidi class, as WebKit's bidi algorithm reads it: the
// strong letters of either direction, the numbers (a European number after a left-to-right
// letter goes with it, after an Arabic letter it is an Arabic number), the explicit embeddings,
// overrides and isolates, each of which starts a run, and the separators: a tab or a line break,
// with the blanks just before it, is at the paragraph's direction (left to right on this page),
// so after right-to-left letters it starts a run of its own.
import { bidiClassOf, type BidiClass } from './bidiClasses';
import { isVirama, LetterJoins } from './clusterJoins';
import { lineBreakClassOf, lineMayBreakBetween, type LineBreakClass } from './lineBreaks';

/** The most direction runs one block holds; it ends at a line break or blank where there is one. */
export const MAX_DIRECTION_RUNS_PER_BLOCK = 4096;
/** The most direction runs of one word in one block: a word that has more is cut into blocks. */
export const MAX_DIRECTION_RUNS_PER_WORD = 64;
/**
 * The most characters of one word between two places a line may break: a word longer than two
 * of these is given more, each as wide as a line of the app's page or less.
 */
export const MAX_WORD_PIECE_LENGTH = 64;

/** What ends a word: the blanks a line may break at (a no-break space joins its neighbours). */
const isBlank = (point: number) =>
  point === 0x20 ||
  (point >= 0x09 && point <= 0x0d) ||
  point === 0x1680 ||
  (point >= 0x2000 && point <= 0x200a && point !== 0x2007) ||
  point === 0x2028 ||
  point === 0x2029 ||
  point === 0x205f ||
  point === 0x3000;
// What belongs to the character before it, so that a word is never cut before it: a mark, an
// emoji's skin tone.
const JOINS_PREVIOUS = /[\p{M}\p{Emoji_Modifier}]/u;
// A word is cut this many characters past its bound at the latest, whatever joins there.
const MOST_JOINED = 32;

type Direction = 'ltr' | 'rtl' | 'number' | 'arabic-number' | 'control';
type StrongClass = 'L' | 'R' | 'A' | null;

function directionOf(bidiClass: BidiClass, lastStrong: StrongClass): Direction | null {
  switch (bidiClass) {
    case 'L':
      return 'ltr';
    case 'R':
    case 'A':
      return 'rtl';
    case 'E':
      if (lastStrong === 'A') return 'arabic-number';
      return lastStrong === 'R' ? 'number' : 'ltr';
    case 'N':
      return 'arabic-number';
    case 'X':
      return 'control';
    case 'S':
      return 'ltr';
    default:
      return null;
  }
}

/** What one character of a text is to its direction runs. */
interface RunStep {
  blank: boolean;
  /** Whether it starts a run of one direction; of the blanks, only a separator does. */
  newRun: boolean;
  /** Whether it starts a run within its word; a blank is of no word. */
  newWordRun: boolean;
}

/**
 * The direction runs of a text, followed a character at a time, and counted. A run goes on
 * across blanks; a word's runs start again at each word.
 */
class DirectionRuns {
  /** The runs so far, and those of the word going on (none after a blank). */
  runs = 0;
  wordRuns = 0;
  /**
   * Where the last run begins: at the character that started it, or for a separator at the
   * blanks just before it, which go with it at the paragraph's direction.
   */
  runStart = 0;
  private last: Direction | null = null;
  private wordLast: Direction | null = null;
  private lastStrong: StrongClass = null;
  // The index of the next character, and where the blanks just before it start (-1 for none).
  private at = 0;
  private blanksStart = -1;

  /** The next character, of the code point `point`: what it starts, counted in the runs. */
  step(point: number): RunStep {
    const blank = isBlank(point);
    const bidiClass = bidiClassOf(point);
    const direction = directionOf(bidiClass, this.lastStrong);
    if (bidiClass === 'L' || bidiClass === 'R' || bidiClass === 'A') this.lastStrong = bidiClass;
    const newRun = direction !== null && (direction === 'control' || direction !== this.last);
    const newWordRun = !blank && direction !== null && (direction === 'control' || direction !== this.wordLast);
    if (direction !== null) [this.last, this.wordLast] = [direction, direction];
    if (newRun) {
      this.runs += 1;
      this.runStart = blank && this.blanksStart >= 0 ? this.blanksStart : this.at;
    }
    if (newWordRun) this.wordRuns += 1;
    if (blank) {
      this.wordRuns = 0;
      this.wordLast = null;
      if (this.blanksStart < 0) this.blanksStart = this.at;
    } else {
      this.blanksStart = -1;
    }
    this.at += point > 0xffff ? 2 : 1;
    return { blank, newRun, newWordRun };
  }
}

/**
 * How far `text` holds at most `maxRuns` direction runs and at most `maxWordRuns` within one word:
 * where the run that would be one more begins, or the text's length when it has no more.
 */
export function runsCutPoint(text: string, maxRuns: number, maxWordRuns: number): number {
  const directions = new DirectionRuns();
  for (let at = 0; at < text.length; ) {
    const point = text.codePointAt(at)!;
    const { newRun, newWordRun } = directions.step(point);
    if (newRun && directions.runs > maxRuns) return directions.runStart;
    if (newWordRun && directions.wordRuns > maxWordRuns) return at;
    at += point > 0xffff ? 2 : 1;
  }
  return text.length;
}

/**
 * The text in blocks; joined, the blocks are the text. A block ends after its last line break,
 * else its last blank, before the run that would be its `MAX_DIRECTION_RUNS_PER_BLOCK`th and
 * one more, and inside a word once the word has held `MAX_DIRECTION_RUNS_PER_WORD` runs in it.
 */
export function splitAtDirectionRuns(text: string): string[] {
  const blocks: string[] = [];
  const directions = new DirectionRuns();
  let blockStart = 0;
  // Where the block may end (after a line break, else after a blank), and its runs until there.
  let lineEnd = -1;
  let lineEndRuns = 0;
  let blankEnd = -1;
  let blankEndRuns = 0;
  let at = 0;
  // The block ends at `end`, with `runsBefore` of the runs counted.
  const endBlock = (end: number, runsBefore: number) => {
    blocks.push(text.slice(blockStart, end));
    blockStart = end;
    directions.runs -= runsBefore;
    lineEnd = -1;
    blankEnd = -1;
  };
  for (const character of text) {
    const next = at + character.length;
    const { blank, newRun, newWordRun } = directions.step(character.codePointAt(0)!);
    const tooManyInWord = newWordRun && directions.wordRuns > MAX_DIRECTION_RUNS_PER_WORD;
    if (newRun && (tooManyInWord || directions.runs > MAX_DIRECTION_RUNS_PER_BLOCK)) {
      // Inside a word a new word run is a new run too. The blanks before a separator go with
      // its run: the block never ends between them.
      if (!tooManyInWord && lineEnd > blockStart) {
        endBlock(lineEnd, lineEndRuns);
      } else if (!tooManyInWord && blankEnd > blockStart && blankEnd <= directions.runStart) {
        endBlock(blankEnd, blankEndRuns);
      } else {
        // The next block starts with this run, and with it the word's runs in the block.
        endBlock(directions.runStart, directions.runs - 1);
        if (!blank) directions.wordRuns = 1;
      }
    }
    if (blank) {
      if (character === '\n') [lineEnd, lineEndRuns] = [next, directions.runs];
      else [blankEnd, blankEndRuns] = [next, directions.runs];
    }
    at = next;
  }
  blocks.push(text.slice(blockStart));
  return blocks;
}

/**
 * The most pieces of `maxLength` characters a word may hold and still be given no place to break:
 * a word that fits a line wraps whole to the next, as it always did, since a <wbr> is a place to
 * wrap like any other; breaking one this short costs WebKit little where it must.
 */
const WHOLE_WORD_PIECES = 2;

/**
 * The text in pieces between which a line may break; joined, the pieces are the text. A word
 * (between blanks and the places a line may break at by the rules of line breaking; the
 * letters of Thai, Lao, Khmer and Myanmar, which WebKit breaks by dictionary, are no word) longer than `WHOLE_WORD_PIECES` times `maxLength` is cut after each `maxLength`
 * characters, never before what joins the character before it, beside a joiner, after a virama
 * or between two letters that join (at most 32 characters later). WebKit breaks a long word
 * across lines in a time that grows far faster than the word, in every script that is shaped
 * (64,000 Arabic letters take 4 s, and so do Latin letters under accents), and a word that wraps
 * at one of these places never has to be broken.
 */
export function wordPieces(text: string, maxLength: number): string[] {
  // Where the pieces start, after the first; those of the word going on from `wordCuts` on.
  const cuts: number[] = [];
  let wordCuts = 0;
  let wordLength = 0;
  let length = 0;
  const endWord = () => {
    if (wordLength <= WHOLE_WORD_PIECES * maxLength) cuts.length = wordCuts;
    wordCuts = cuts.length;
    wordLength = 0;
    length = 0;
  };
  let previousClass: LineBreakClass = '-';
  let previousVirama = false;
  const letterJoins = new LetterJoins();
  let at = 0;
  for (const character of text) {
    const point = character.codePointAt(0)!;
    const blank = isBlank(point);
    const lineClass = lineBreakClassOf(point);
    // A line breaks after a blank, and beside an ideograph, after a hyphen and the like (Chinese
    // or Japanese without blanks is no long word), but only where the rules of line breaking let
    // it: never before a hyphen, never beside a joiner (a word joiner, a no-break space or a
    // zero-width joiner makes one word of what stands on either side).
    if (blank || lineMayBreakBetween(previousClass, lineClass)) endWord();
    if (!blank) {
      if (length >= maxLength) {
        const joined =
          lineClass === 'J' ||
          previousClass === 'J' ||
          previousVirama ||
          JOINS_PREVIOUS.test(character) ||
          letterJoins.joinsPrevious(point);
        if (!joined || length >= maxLength + MOST_JOINED) {
          cuts.push(at);
          length = 0;
        }
      }
      length += 1;
      wordLength += 1;
    }
    // A mark is of the class of the character it is on.
    if (lineClass !== 'M') previousClass = lineClass;
    previousVirama = isVirama(point);
    letterJoins.next(point);
    at += character.length;
  }
  endWord();
  const pieces: string[] = [];
  let start = 0;
  for (const cut of cuts) {
    pieces.push(text.slice(start, cut));
    start = cut;
  }
  pieces.push(text.slice(start));
  return pieces;
}
