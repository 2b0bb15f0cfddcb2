import { memo } from 'react';
import { MAX_WORD_PIECE_LENGTH, splitAtDirectionRuns } from '../display/directionRuns';
import { wrappedText } from '../display/wrappedText';
import { DirectionBlock } from './DirectionBlocks.styles';

/**
 * A text as it is, laid out in blocks of a bounded number of direction runs each when it has
 * many, and with places to break at inside a long word, so that the web view lays it out
 * quickly; read or copied, the text is the same. The page is drawn again with every download
 * poll, and the text's blocks stay as they were.
 */
export const DirectionBlocks = memo(function DirectionBlocks({ text }: { text: string }) {
  const blocks = splitAtDirectionRuns(text);
  if (blocks.length === 1) return wrappedText(text, MAX_WORD_PIECE_LENGTH);
  return (
    <>
      {blocks.map((block, index) => (
        // The blocks change only with the text, so their place is their key.
        <DirectionBlock key={index} className="direction-block">
          {wrappedText(block, MAX_WORD_PIECE_LENGTH)}
        </DirectionBlock>
      ))}
    </>
  );
});
