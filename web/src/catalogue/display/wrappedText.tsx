import { Fragment, type ReactNode } from 'react';
import { wordPieces } from './directionRuns';

/**
 * A text as it is, with a place a line may break at after every `pieceLength` characters of a
 * word longer than a line holds (more than two such pieces): read or copied, the text is the
 * same. A <wbr> is a place to wrap like a blank, so a word a line holds gets none and moves whole
 * to the next line as before; a longer word, which would overflow anyway, wraps at these places.
 * A function, not a component: a text that needs no place to break is its element's one text
 * child, with nothing more for React to keep for each of thousands of cards.
 */
export function wrappedText(text: string, pieceLength: number): ReactNode {
  const pieces = wordPieces(text, pieceLength);
  if (pieces.length === 1) return text;
  return pieces.map((piece, index) => (
    // The pieces change only with the text, so their place is their key.
    <Fragment key={index}>
      {index > 0 && <wbr />}
      {piece}
    </Fragment>
  ));
}
