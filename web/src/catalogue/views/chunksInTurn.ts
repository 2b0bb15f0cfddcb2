// React builds the elements of fifteen thousand cards in one piece of work that holds the window
// for a second, and the first load and each switch of layout would pay it. So a layout mounts
// its first chunks at once and the others one a task after them, in order; the window answers
// between them, and the whole catalogue stands within a second or two. A later load keeps the
// chunks that stand and draws them again in place, and mounts any it adds in turn.
import { useEffect, useState } from 'react';

/** The chunks a layout mounts at once, and draws before its place in the window is known. */
export const FIRST_DRAWN_CHUNKS = 2;

/**
 * How many of the `total` chunks of the views are mounted by now; a new `layout` starts again
 * from the first chunks.
 */
export function useChunksInTurn(total: number, layout: string): number {
  const [mounted, setMounted] = useState({ layout, count: FIRST_DRAWN_CHUNKS });
  const count = Math.min(mounted.layout === layout ? mounted.count : FIRST_DRAWN_CHUNKS, total);
  const shrunk = mounted.count > Math.max(total, FIRST_DRAWN_CHUNKS);
  useEffect(() => {
    // A load with fewer chunks leaves fewer standing: a later one mounts what it adds in turn.
    if (shrunk) setMounted({ layout, count: Math.max(total, FIRST_DRAWN_CHUNKS) });
    if (count >= total) return;
    const timer = window.setTimeout(() => setMounted({ layout, count: count + 1 }), 0);
    return () => window.clearTimeout(timer);
  }, [layout, count, total, shrunk]);
  return count;
}
