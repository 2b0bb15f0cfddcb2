// Catalogue texts as the views draw them: runs of combining marks cut to 30, names and other
// one-line texts and a card's description cut to what their place shows, a text of many
// direction runs laid out in bounded blocks, and every ordinary text (accents precomposed or
// not, words of two directions) exactly as given.
import { describe, expect, it } from 'vitest';
import { MAX_LINE_TEXT_LENGTH, normalizeCatalog } from '../../loader/normalizeCatalog';
import {
  CARD_DESCRIPTION_LENGTH,
  CARD_WORD_PIECE_LENGTH,
  cardDescription,
  cardText,
  cutDescription,
} from '../catalogTexts';
import {
  MAX_DIRECTION_RUNS_PER_BLOCK,
  MAX_DIRECTION_RUNS_PER_WORD,
  MAX_WORD_PIECE_LENGTH,
  splitAtDirectionRuns,
  wordPieces,
} from '../directionRuns';

const SOURCE = { name: 'S', url: 'http://127.0.0.1/s.json' };
const ACUTE = '\u0301';
const ALEF = '\u05d0';
const marks = (count: number, mark = ACUTE) => mark.repeat(count);
const hebrewAndEnglish = (length: number) => {
  const words = ['hello', 'שלום', 'world', 'עולם', 'app', 'תוכנה'];
  let text = '';
  for (let i = 0; text.length < length; i++) text += `${words[i % words.length]} `;
  return text.trimEnd();
};

/** The app that a catalogue of one record with these texts gives. */
function loaded(texts: Record<string, string>) {
  const catalog = normalizeCatalog([{ id: 'a', price: 0, name: 'n', ...texts }], SOURCE);
  expect(catalog?.apps).toHaveLength(1);
  return catalog!.apps[0];
}

/**
 * A direction run for the counts below: a stretch of letters of one direction. A tab or a line
 * break is at the paragraph's direction, left to right, whatever stands before it.
 */
const runsOf = (text: string) => text.match(/[a-z\t\n]+|[\u05d0-\u05ea]+/gu)?.length ?? 0;
// Words end at the blanks a line breaks at; a no-break space joins.
const longestWordRuns = (text: string) => Math.max(0, ...text.split(/[ \t\n]/u).map(runsOf));
const characters = (text: string) => [...text].length;
// A joiner of the fixtures below: a zero-width joiner, a word joiner, a no-break space; a virama
// (Devanagari, Khmer), which joins the consonants on either side in one cluster; the Arabic
// letters that join the letter after them, and those that join the one before.
const JOINERS = '\u200d\u2060\u00a0';
const VIRAMAS = '\u094d\u17d2';
const JOINS_NEXT = /[\u0628\u062a\u062b\u0643\u0640]\p{M}*$/u;
const JOINS_BEFORE = /^[\u0627\u0628\u062a\u062b\u0643\u0640]/u;
/**
 * Whether a cut between these two pieces splits a mark from its letter, stands beside a joiner,
 * splits a cluster after a virama or two Arabic letters that join (a <wbr> ends their joining).
 */
const splitsJoined = (before: string, after: string) =>
  new RegExp(`^[\\p{M}${JOINERS}]`, 'u').test(after) ||
  `${JOINERS}${VIRAMAS}`.includes(before.slice(-1)) ||
  (JOINS_NEXT.test(before) && JOINS_BEFORE.test(after));
// The narrowest card's line holds some 40 letters: a word that fits one is never split on a card.
const CARD_LINE_LETTERS = 40;
const fitsCardLine = (text: string) => text.split(/\s/u).every((word) => characters(word) <= CARD_LINE_LETTERS);

describe('ordinary texts are shown as given', () => {
  it.each([
    ['a precomposed accent', 'Café Crème'],
    ['decomposed accents', `Cafe${ACUTE} Cre\u0300me`],
    ['Vietnamese, precomposed', 'Tiếng Việt'],
    ['Vietnamese, decomposed', 'Tiếng Việt'.normalize('NFD')],
    ['thirty marks on one letter', `a${marks(30)}`],
    ['a mark in every word', `${'abcdefgh' + ACUTE} `.repeat(6000)],
    ['Chinese', '像素画板：一个简单的像素画工具。'],
    ['Hebrew and English words', hebrewAndEnglish(5000)],
    ['lines of Hebrew and English words', `${hebrewAndEnglish(20_000)}\n`.repeat(3)],
    ['20,000 letters of Hebrew and English words', hebrewAndEnglish(20_000)],
    ['English words of one letter', 'a '.repeat(32_000)],
    ['a word as long as a piece holds', 'x'.repeat(MAX_WORD_PIECE_LENGTH)],
    ['Chinese without a blank, which a line breaks anywhere', '像素画板：一个简单的像素画工具。'.repeat(4000)],
    ['Japanese without a blank', 'ひらがなとカタカナのテキスト'.repeat(4000)],
    ['words joined by hyphens', 'well-known-'.repeat(5000)],
    // WebKit breaks these scripts between words by dictionary, where a cut could split a cluster.
    ['Thai letters without a blank', '\u0e01\u0e02\u0e03'.repeat(21_000)],
    ['Khmer with a coeng in every word, without a blank', '\u179f\u17d2\u179a\u17b8'.repeat(16_000)],
    // A <wbr> is a place to wrap like any other: a word that fits a line moves to the next whole.
    ['a word of 30 letters part-way along a line', 'Install com.example.application.viewer to start'],
  ])('%s', (_, text) => {
    const app = loaded({ description: text });
    expect(app.description).toBe(text);
    if (text.length <= MAX_LINE_TEXT_LENGTH) {
      expect(loaded({ name: text, developer: text, version: text })).toMatchObject({ name: text, developer: text, version: text });
    }
    // In blocks only after a line break, where no line changes.
    const blocks = splitAtDirectionRuns(text);
    expect(blocks.join('')).toBe(text);
    for (const block of blocks.slice(0, -1)) expect(block.endsWith('\n')).toBe(true);
    expect(wordPieces(text, MAX_WORD_PIECE_LENGTH)).toEqual([text]);
    if (text.length <= CARD_DESCRIPTION_LENGTH) expect(cardDescription(text)).toBe(text);
    if (fitsCardLine(text)) expect(wordPieces(text, CARD_WORD_PIECE_LENGTH)).toEqual([text]);
  });
});

describe('runs of combining marks are cut to the 30 the Stream-Safe Text Format allows', () => {
  it.each([
    ['one letter under 59,999 accents', `a${marks(59_999)}`, `a${marks(30)}`],
    ['31 accents', `a${marks(31)}b`, `a${marks(30)}b`],
    ['marks of every kind (Mn, Me, Mc) in one run', `a${marks(20)}${marks(20, '\u20dd')}${marks(20, '\u0903')}`, `a${marks(20)}${marks(10, '\u20dd')}`],
    ['two long runs', `x${marks(40)} y${marks(40)}`, `x${marks(30)} y${marks(30)}`],
  ])('%s', (_, text, cut) => {
    const app = loaded({ name: text, description: text, developer: text, version: text });
    expect([app.name, app.description, app.developer, app.version]).toEqual([cut, cut, cut, cut]);
  });
});

describe('a name, developer or version is cut to a line or two', () => {
  it.each([
    ['of the most a line text may have', 'n'.repeat(MAX_LINE_TEXT_LENGTH), 'n'.repeat(MAX_LINE_TEXT_LENGTH)],
    ['letters of two directions in turn', 'a\u05d0'.repeat(32_000), `${'a\u05d0'.repeat(MAX_LINE_TEXT_LENGTH / 2)}...`],
    ['accents at the cut', `${'n'.repeat(MAX_LINE_TEXT_LENGTH - 1)}e${marks(3)}`, `${'n'.repeat(MAX_LINE_TEXT_LENGTH - 1)}...`],
  ])('%s', (_, text, shown) => {
    expect(loaded({ name: text, developer: text, version: text })).toMatchObject({ name: shown, developer: shown, version: shown });
  });
});

describe("a card's texts", () => {
  // Each as a card or a list row draws it: as far as it holds its direction runs, all of it,
  // and "..." when it has more.
  it.each([
    ['a name of two directions in turn', `N1 ${'a\u05d0'.repeat(60)}`, `N1 ${'a\u05d0'.repeat(8)}...`],
    ['a developer of two directions in turn', 'b\u05d1'.repeat(64), `${'b\u05d1'.repeat(8)}...`],
    ['a price of two directions in turn', '\u0640a'.repeat(64), `${'\u0640a'.repeat(8)}...`],
    ['words of a letter of each direction', `a${ALEF} `.repeat(100), `${`a${ALEF} `.repeat(64)}...`],
    ['Hebrew and English words', hebrewAndEnglish(300), hebrewAndEnglish(300)],
    ['Arabic letters without a blank', '\u0628'.repeat(128), '\u0628'.repeat(128)],
    // A tab and the blank before it are at the paragraph's direction: a run of their own.
    ['Hebrew words each before a tab', `a${`${ALEF} \t`.repeat(100)}`, `a${`${ALEF} \t`.repeat(63)}${ALEF}...`],
  ])('%s', (_, text, shown) => expect(cardText(text)).toBe(shown));

  it('a description of two directions in turn shows as far as its runs allow, in the grid and the list', () => {
    const text = 'a\u05d0'.repeat(300);
    expect(cardDescription(text)).toBe(`${'a\u05d0'.repeat(8)}...`);
    expect(cutDescription(text)).toBe(`${'a\u05d0'.repeat(6)}...`);
  });

  const long = 'x'.repeat(CARD_DESCRIPTION_LENGTH + 1);
  it.each([
    ['of the length a card shows', long.slice(1), long.slice(1)],
    ['one letter longer', long, `${long.slice(0, CARD_DESCRIPTION_LENGTH)}...`],
    ['with a letter outside the basic plane at the cut', `${long.slice(2)}😀😀`, `${long.slice(2)}...`],
    ['with accents at the cut', `${long.slice(2)}e${marks(3)}x`, `${long.slice(2)}...`],
    ['absent', undefined, ''],
  ])('%s', (_, text, shown) => expect(cardDescription(text)).toBe(shown));
});

describe('a text of many direction runs is laid out in bounded blocks', () => {
  it.each([
    ['letters of two directions in turn', 'a\u05d0'.repeat(32_000)],
    ['words of one letter of each direction', `a${ALEF} `.repeat(21_000)],
    ['64,000 letters of Hebrew and English words', hebrewAndEnglish(64_000)],
    ['a long mixed word among ordinary words', `${hebrewAndEnglish(500)} ${'ab\u05d0\u05d1'.repeat(5000)} ${hebrewAndEnglish(500)}`],
    ['words joined by no-break spaces', `a\u00a0${ALEF}\u00a0`.repeat(16_000)],
    // Blanks, but a tab and a line break take the paragraph's direction, as a segment and a
    // paragraph separator do: after right-to-left letters each starts a run.
    ['Hebrew letters each before a tab', `${ALEF}\t`.repeat(32_000)],
    ['Hebrew letters each on a line of its own', `${ALEF}\n`.repeat(32_000)],
  ])('%s', (_, text) => {
    const blocks = splitAtDirectionRuns(text);
    expect(blocks.join('')).toBe(text);
    expect(blocks.length).toBeGreaterThan(1);
    for (const block of blocks) {
      expect(runsOf(block)).toBeLessThanOrEqual(MAX_DIRECTION_RUNS_PER_BLOCK);
      expect(longestWordRuns(block)).toBeLessThanOrEqual(MAX_DIRECTION_RUNS_PER_WORD);
    }
  });

  // Each character of these sets a direction other than the letter beside it, by its Unicode
  // bidi class, whatever its script: every character is a run of its own.
  it.each([
    ['an Arabic tatweel (Arabic letter, of no script)', 'a\u0640'],
    ['Phoenician (right to left)', 'a\u{10900}'],
    ['Kharoshthi', 'a\u{10A10}'],
    ['Avestan', 'a\u{10B00}'],
    ['Old Hungarian', 'a\u{10C80}'],
    ['Mende Kikakui', 'a\u{1E800}'],
    ['a place of the Hebrew block no letter has yet (right to left)', 'a\u05fa'],
    ['a Rumi numeral (Arabic number)', 'a\u{10E60}'],
    ['a superscript two after Hebrew (European number, no digit)', `${ALEF}\u00b2`],
    ['a digit after an Arabic letter (an Arabic number there)', '\u06281'],
    ['a right-to-left isolate', 'a\u2067'],
    ['a unit separator after Hebrew (a segment separator, no blank)', `${ALEF}\u001f`],
  ])('%s', (_, pair) => {
    const text = pair.repeat(2000);
    const blocks = splitAtDirectionRuns(text);
    expect(blocks.join('')).toBe(text);
    expect(blocks.length).toBeGreaterThan(1);
    for (const block of blocks) expect(characters(block)).toBeLessThanOrEqual(MAX_DIRECTION_RUNS_PER_WORD);
  });

  it('keeps a European number after a left-to-right letter with it, in one block', () => {
    const text = 'a1'.repeat(500);
    expect(splitAtDirectionRuns(text)).toEqual([text]);
  });

  it.each([
    ['Arabic words of letters that join and one that does not', '\u0643\u062a\u0627\u0628', true],
    ['Latin letters', 'abc', true],
    ['Arabic letters under marks', '\u0628\u064e\u0627', true],
    ['letters joined by no-break spaces', 'ab\u00a0', true],
    ['Devanagari with a conjunct in every word', '\u0936\u093f\u0915\u094d\u0937\u093e', true],
    // A line never breaks before a hyphen or a dash, nor after a hyphen before a digit, between
    // two em dashes or after a sign a line breaks before: each of these is one word.
    ['hyphens under accents', `-${ACUTE}`, true],
    ['digits under accents and hyphens', `1${ACUTE}-`, true],
    ['em dashes', '\u2014', true],
    ['signs a line breaks before (a modifier letter vertical line)', '\u02c8', true],
    ['ideographs in quotation marks', '\u4e2d"', true],
    // Nothing but joins: cut where the bound runs out. Arabic letters that join both ways; a word
    // joiner, a no-break space or a zero-width joiner forbids the break beside an ideograph or emoji.
    ['Arabic letters that all join', '\u0628\u062a\u062b', false],
    ['emoji each joined to the next', '\u{1F468}\u200d', false],
    ['Arabic letters and ideographs between word joiners', '\u0628\u2060\u4e2d\u2060', false],
    ['ideographs joined by no-break spaces', '\u4e2d\u00a0', false],
  ])('gives a long word of %s places to break at, never before what joins a character', (_, unit, apart) => {
    const text = unit.repeat(Math.ceil(64_000 / unit.length));
    const pieces = wordPieces(text, MAX_WORD_PIECE_LENGTH);
    expect(pieces.join('')).toBe(text);
    expect(pieces.length).toBeGreaterThan(1);
    for (const [index, piece] of pieces.entries()) {
      expect(characters(piece)).toBeLessThanOrEqual(MAX_WORD_PIECE_LENGTH + 32);
      if (index > 0 && apart) expect(splitsJoined(pieces[index - 1], piece)).toBe(false);
    }
  });

  it('ends a block after a line break, else after a blank, where the text has one', () => {
    const line = `${'a\u05d0 '.repeat(MAX_DIRECTION_RUNS_PER_BLOCK / 4)}\n`;
    const blocks = splitAtDirectionRuns(line.repeat(4));
    expect(blocks.every((block) => block.endsWith('\n') || block === blocks[blocks.length - 1])).toBe(true);
    const spaced = splitAtDirectionRuns(`a${ALEF} `.repeat(MAX_DIRECTION_RUNS_PER_BLOCK));
    expect(spaced.slice(0, -1).every((block) => block.endsWith(' '))).toBe(true);
  });

  it("ends a block before a tab's run, which starts at the blanks before it, as a card's text is cut", () => {
    const text = `a${`${ALEF} \t`.repeat(MAX_DIRECTION_RUNS_PER_BLOCK)}`;
    const blocks = splitAtDirectionRuns(text);
    expect(blocks.join('')).toBe(text);
    expect(blocks.length).toBeGreaterThan(1);
    expect(blocks.slice(0, -1).filter((block) => !block.endsWith(ALEF))).toEqual([]);
  });
});
