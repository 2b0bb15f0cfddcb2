import type { ReactNode } from 'react';
import { CARD_WORD_PIECE_LENGTH } from '../display/catalogTexts';
import { wrappedText } from '../display/wrappedText';

/** A text of a card or a list row, already bounded, with places to break at in a long word. */
export const cardLine = (text: string): ReactNode => wrappedText(text, CARD_WORD_PIECE_LENGTH);
