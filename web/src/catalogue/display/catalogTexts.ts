// How the views write a catalogue's values. Only the number 0 is free; any other price is shown
// as the catalogue wrote it, after the view's currency sign.

const LIST_DESCRIPTION_LENGTH = 12;
/**
 * Room for the lines a card shows, and more: some 40 letters make a line of the narrowest card.
 * The card lays out only what it draws, and the app's page the whole text.
 */
export const CARD_DESCRIPTION_LENGTH = 300;
const COMBINING_MARK = /\p{M}/u;

/** The grid's and list's price: nothing for 0 (or no usable price), else "￥" and the price. */
export function gridPriceText(price: unknown): string {
  if (price === 0) return '';
  return typeof price === 'number' || typeof price === 'string' ? `￥${price}` : '';
}

/** The detail page's price: "免费" for 0, else "¥" and the price; nothing without a price. */
export function detailPriceText(price: unknown): string {
  if (price === 0) return '免费';
  return typeof price === 'number' || typeof price === 'string' ? `¥${price}` : '';
}

/** The list's description: its first 12 UTF-16 units and "..." when it is longer. */
export function cutDescription(text: string | undefined): string {
  if (!text) return '';
  return text.length > LIST_DESCRIPTION_LENGTH ? `${text.slice(0, LIST_DESCRIPTION_LENGTH)}...` : text;
}

/** Where a text may be cut at or before `length`: never inside a character or before its marks. */
function cutPoint(text: string, length: number): number {
  let at = length;
  const isLowSurrogate = (unit: number) => unit >= 0xdc00 && unit <= 0xdfff;
  for (;;) {
    if (at > 0 && isLowSurrogate(text.charCodeAt(at))) at -= 1;
    const next = text.codePointAt(at);
    if (at === 0 || next === undefined || !COMBINING_MARK.test(String.fromCodePoint(next))) return at;
    at -= 1;
  }
}

/** The card's description: the text up to what a card can show, and "…" when there is more. */
export function cardDescription(text: string | undefined): string {
  if (!text) return '';
  if (text.length <= CARD_DESCRIPTION_LENGTH) return text;
  return `${text.slice(0, cutPoint(text, CARD_DESCRIPTION_LENGTH))}…`;
}
