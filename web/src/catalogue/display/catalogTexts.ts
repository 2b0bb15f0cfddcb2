// How the views write a catalogue's values. Only the number 0 is free; any other price is shown
// as the catalogue wrote it, after the view's currency sign.
import { cutCombiningMarkRuns } from '../loader/combiningMarks';
import { MAX_LINE_TEXT_LENGTH } from '../loader/normalizeCatalog';
import { shortenText } from './shortenText';

const LIST_DESCRIPTION_LENGTH = 12;
/**
 * Room for the lines a card shows, and more: some 40 letters make a line of the narrowest card.
 * The card lays out only what it draws, and the app's page the whole text.
 */
export const CARD_DESCRIPTION_LENGTH = 300;

/** A price as text, cut like a name: the record keeps it whole, as the loader never changes it. */
const priceLine = (price: number | string) => buildLineText(String(price));

/** The grid's and list's price: nothing for 0 (or no usable price), else "￥" and the price. */
export function gridPriceText(price: unknown): string {
  if (price === 0) return '';
  return typeof price === 'number' || typeof price === 'string' ? `￥${priceLine(price)}` : '';
}

/** The detail page's price: "免费" for 0, else "¥" and the price; nothing without a price. */
export function detailPriceText(price: unknown): string {
  if (price === 0) return '免费';
  return typeof price === 'number' || typeof price === 'string' ? `¥${priceLine(price)}` : '';
}

/** The list's description: its first 12 UTF-16 units and "..." when it is longer. */
export function cutDescription(text: string | undefined): string {
  return text ? shortenText(text, LIST_DESCRIPTION_LENGTH) : '';
}

/** The card's description: what a card can show of it, and "..." when there is more, as in the list. */
export function cardDescription(text: string | undefined): string {
  return text ? shortenText(text, CARD_DESCRIPTION_LENGTH) : '';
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
