// How the views write a catalogue's values. Only the number 0 is free; any other price is shown
// as the catalogue wrote it, after the view's currency sign.
import { cutCombiningMarkRuns } from '../loader/combiningMarks';
import { MAX_LINE_TEXT_LENGTH } from '../loader/normalizeCatalog';
import { runsCutPoint } from './directionRuns';
import { shortenText } from './shortenText';

const LIST_DESCRIPTION_LENGTH = 12;
/**
 * Room for the lines a card shows, and more: some 40 letters make a line of the narrowest card.
 * The card lays out only what it draws, and the app's page the whole text.
 */
export const CARD_DESCRIPTION_LENGTH = 300;

/**
 * The most direction runs a text of a card or a list row shows, and the most within one word:
 * far more than words of two languages in turn give a card's 300 characters, and more than any
 * word of them holds. A text that changes direction more often is shown as far as that, and "...".
 */
export const CARD_TEXT_RUNS = 128;
export const CARD_WORD_RUNS = 16;
/** The most characters of a word of a card between two places a line may break: under a line. */
export const CARD_WORD_PIECE_LENGTH = 24;

/**
 * A text as a card or a list row draws it: its first `length` UTF-16 units, as far as it holds
 * `CARD_TEXT_RUNS` direction runs and `CARD_WORD_RUNS` in one word, and "..." when it has more.
 * WebKit lays out a card's text in a time that grows with its lines times its direction runs,
 * and far faster in one word, for each of thousands of cards.
 */
export function cardText(text: string, length = Number.POSITIVE_INFINITY): string {
  const head = shortenText(text, length);
  const cut = runsCutPoint(head, CARD_TEXT_RUNS, CARD_WORD_RUNS);
  return cut < head.length ? `${head.slice(0, cut)}...` : head;
}

/** A price as text, cut like a name: the record keeps it whole, as the loader never changes it. */
const priceLine = (price: number | string) => buildLineText(String(price));

/** The grid's and list's price: nothing for 0 (or no usable price), else "￥" and the price. */
export function gridPriceText(price: unknown): string {
  if (price === 0) return '';
  return typeof price === 'number' || typeof price === 'string' ? `￥${cardText(priceLine(price))}` : '';
}

/** The detail page's price: "免费" for 0, else "¥" and the price; nothing without a price. */
export function detailPriceText(price: unknown): string {
  if (price === 0) return '免费';
  return typeof price === 'number' || typeof price === 'string' ? `¥${priceLine(price)}` : '';
}

/** The list's description: its first 12 UTF-16 units and "..." when it is longer. */
export function cutDescription(text: string | undefined): string {
  return text ? cardText(text, LIST_DESCRIPTION_LENGTH) : '';
}

/** The card's description: what a card can show of it, and "..." when there is more, as in the list. */
export function cardDescription(text: string | undefined): string {
  return text ? cardText(text, CARD_DESCRIPTION_LENGTH) : '';
}

/**
 * A build's text shown on a line of the version selector (a platform or architecture the tables
 * do not name, a file name, a size), cut as the loader cuts a name: the builds keep their texts
 * whole, since their keys name the download, and one of many direction changes or marks would
 * hold the window as such a name does.
 */
export function buildLineText(text: string): string {
  return shortenText(cutCombiningMarkRuns(text), MAX_LINE_TEXT_LENGTH);
}
