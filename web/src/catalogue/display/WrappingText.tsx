import { Fragment } from 'react';
import { wordPieces } from './directionRuns';

/**
 * A text as it is, with a place a line may break at inside each word longer than `pieceLength`:
 * read or copied, the text is the same, and a line that does not need it wraps as before.
 */
export function WrappingText({ text, pieceLength }: { text: string; pieceLength: number }) {
  const pieces = wordPieces(text, pieceLength);
  if (pieces.length === 1) return <>{text}</>;
  return (
    <>
      {pieces.map((piece, index) => (
        // The pieces change only with the text, so their place is their key.
        <Fragment key={index}>
          {index > 0 && <wbr />}
          {piece}
        </Fragment>
      ))}
    </>
  );
}
