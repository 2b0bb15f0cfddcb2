// React builds the elements of fifteen thousand cards in one piece of work that holds the window
// for a second, and a load, a switch of layout and a return from another page would each pay it.
// So a drawing of the views mounts its first chunks at once and the others one a task after it,
// in order; the window answers between them, and the whole catalogue stands within a second or
// two.
import { useEffect, useState } from 'react';
import { FIRST_DRAWN_CHUNKS } from './farChunks';

/**
 * How many of a drawing's `total` chunks are mounted by now. `drawing` names the drawing (its
 * apps and its layout): a new one starts again from the first chunks.
 */
export function useChunksInTurn(total: number, drawing: object): number {
  const [mounted, setMounted] = useState({ drawing, count: FIRST_DRAWN_CHUNKS });
  const count = Math.min(mounted.drawing === drawing ? mounted.count : FIRST_DRAWN_CHUNKS, total);
  useEffect(() => {
    if (count >= total) return;
    const timer = window.setTimeout(() => setMounted({ drawing, count: count + 1 }), 0);
    return () => window.clearTimeout(timer);
  }, [drawing, count, total]);
  return count;
}
