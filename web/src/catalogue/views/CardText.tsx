import { CARD_WORD_PIECE_LENGTH } from '../display/catalogTexts';
import { WrappingText } from '../display/WrappingText';

/** A text of a card or a list row, already bounded, with places to break at in a long word. */
export function CardText({ text }: { text: string }) {
  return <WrappingText text={text} pieceLength={CARD_WORD_PIECE_LENGTH} />;
}
