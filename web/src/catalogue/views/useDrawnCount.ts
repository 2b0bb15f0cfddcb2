import { useEffect, useState } from 'react';
import { nextTask } from '../../shared/nextTask';

/** The cards or rows added to the document in one task. */
export const DRAW_SLICE = 500;

/**
 * How many of `apps` are drawn: the first slice at once, then one slice more in each task after
 * it, until every app is drawn. Drawing 5,000 cards at once holds WebKit's one thread for
 * seconds (building them, then their style and layout), and the window answers nothing
 * meanwhile; in slices it answers between them. A new list starts again from its first slice.
 */
export function useDrawnCount(apps: readonly unknown[]): number {
  const [drawn, setDrawn] = useState({ apps, count: DRAW_SLICE });
  const count = Math.min(apps.length, drawn.apps === apps ? drawn.count : DRAW_SLICE);
  useEffect(() => {
    if (count >= apps.length) return;
    let current = true;
    void nextTask().then(() => {
      if (current) setDrawn({ apps, count: count + DRAW_SLICE });
    });
    return () => {
      current = false;
    };
  }, [apps, count]);
  return count;
}
