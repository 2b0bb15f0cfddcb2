// How a long text with many changes of writing direction is cut into blocks the web view can lay
// out quickly. WebKitGTK's line layout takes a time that grows with the lines of a paragraph
// times its runs of one direction, and much faster still inside one word that must be broken
// across lines: 4,000 letters of Latin and Hebrew in turn take 10 s in a card's width, the same
// letters in one direction 40 ms, and 64,000 in turn never end; 21,000 words of one Latin and
// one Hebrew letter each (64,000 characters) take 1.4 s on the app's page. Each block is a
// paragraph of its own, so the cost is bounded by the runs of one block. A text of words of one
// direction, or of up to 4,096 runs between its line breaks (some 20,000 characters of Hebrew
// and English words in turn), is one block and shows as it always did; past that a line ends
// early where a block ends.

/** The most direction runs one block holds; it ends at a line break or blank where there is one. */
export const MAX_DIRECTION_RUNS_PER_BLOCK = 4096;
/** The most direction runs of one word in one block: a word that has more is cut into blocks. */
export const MAX_DIRECTION_RUNS_PER_WORD = 64;

// Right-to-left scripts; any other letter runs left to right. Digits form runs of their own
// inside right-to-left text, and every explicit direction mark, embedding or isolate starts one.
const RIGHT_TO_LEFT =
  /[\p{Script=Hebrew}\p{Script=Arabic}\p{Script=Syriac}\p{Script=Thaana}\p{Script=Nko}\p{Script=Samaritan}\p{Script=Mandaic}\p{Script=Adlam}\p{Script=Hanifi_Rohingya}\p{Script=Yezidi}]/u;
const LETTER = /\p{L}/u;
const DIGIT = /\p{Nd}/u;
const DIRECTION_CONTROL = /[\u061c\u200e\u200f\u202a-\u202e\u2066-\u2069]/u;
const BLANK = /\s/u;

type Direction = 'rtl' | 'ltr' | 'digit' | 'control';

function directionOf(character: string): Direction | null {
  if (DIRECTION_CONTROL.test(character)) return 'control';
  if (RIGHT_TO_LEFT.test(character)) return 'rtl';
  if (LETTER.test(character)) return 'ltr';
  if (DIGIT.test(character)) return 'digit';
  return null;
}

/**
 * The text in blocks; joined, the blocks are the text. A block ends after its last line break,
 * else its last blank, before it would hold `MAX_DIRECTION_RUNS_PER_BLOCK` runs, and inside a
 * word once the word has held `MAX_DIRECTION_RUNS_PER_WORD` runs in it.
 */
export function splitAtDirectionRuns(text: string): string[] {
  const blocks: string[] = [];
  let blockStart = 0;
  let blockRuns = 0;
  let wordRuns = 0;
  // Where the block may end (after a line break, else after a blank), and its runs until there.
  let lineEnd = -1;
  let lineEndRuns = 0;
  let blankEnd = -1;
  let blankEndRuns = 0;
  // A run goes on across blanks; a word's runs start again at each word.
  let last: Direction | null = null;
  let wordLast: Direction | null = null;
  let at = 0;
  const endBlock = (end: number, runsBefore: number) => {
    blocks.push(text.slice(blockStart, end));
    blockStart = end;
    blockRuns -= runsBefore;
    lineEnd = -1;
    blankEnd = -1;
  };
  for (const character of text) {
    const next = at + character.length;
    if (BLANK.test(character)) {
      wordRuns = 0;
      wordLast = null;
      if (character === '\n') [lineEnd, lineEndRuns] = [next, blockRuns];
      else [blankEnd, blankEndRuns] = [next, blockRuns];
    } else {
      const direction = directionOf(character);
      if (direction !== null) {
        const newRun = direction === 'control' || direction !== last;
        const newWordRun = direction === 'control' || direction !== wordLast;
        // Inside a word a new word run is a new run too, so the cut leaves a block that starts it.
        if (newWordRun && wordRuns === MAX_DIRECTION_RUNS_PER_WORD) {
          endBlock(at, blockRuns);
          wordRuns = 0;
        } else if (newRun && blockRuns === MAX_DIRECTION_RUNS_PER_BLOCK) {
          if (lineEnd > blockStart) endBlock(lineEnd, lineEndRuns);
          else if (blankEnd > blockStart) endBlock(blankEnd, blankEndRuns);
          else endBlock(at, blockRuns);
        }
        if (newRun) blockRuns += 1;
        if (newWordRun) wordRuns += 1;
        last = direction;
        wordLast = direction;
      }
    }
    at = next;
  }
  blocks.push(text.slice(blockStart));
  return blocks;
}
