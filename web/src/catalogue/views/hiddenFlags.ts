// A category or a search hides the cards it does not show instead of taking them down. The cards
// it shows are styled by WebKit as they appear, all of them within one frame; thousands of them
// would hold the window for a second or more. So the first of them appear at once and the rest
// a few hundred a frame, in order: the window shows the head of the list at once and answers
// while the tail comes in.
import type { CatalogApp } from '../../shared/appContracts';

/** The cards of a filtered view that appear in one frame. */
const SHOWN_PER_FRAME = 840;

interface ShownCards {
  /** The apps of the container, in order: one chunk per `chunk` apps, one element per app. */
  apps: CatalogApp[];
  chunk: number;
  /** The apps to show; null for all of them. */
  shown: Set<CatalogApp> | null;
  /** Whether the container showed a filtered view until now. */
  wasFiltered: boolean;
}

/**
 * Hides the cards of the apps not shown and shows the others, those past the first frame's share
 * in the frames after it. Returns what stops the frames still to come.
 */
export function setHiddenFlags(
  container: HTMLElement | null,
  { apps, chunk, shown, wasFiltered }: ShownCards,
): () => void {
  if (!container) return () => {};
  const waiting: HTMLElement[] = [];
  let shownCount = 0;
  apps.forEach((app, index) => {
    const item = container.children[Math.floor(index / chunk)]?.children[index % chunk] as HTMLElement | undefined;
    if (!item) return;
    const hidden = shown !== null && !shown.has(app);
    if (!hidden) shownCount += 1;
    // Everything shown is cheap: the chunks far from the window style none of their cards. A
    // filtered view styles each card it shows, but those it shows already have their style: in
    // a filtered view every card not hidden, in the whole one those of the chunks not set aside.
    const unstyled = item.hidden || (!wasFiltered && item.parentElement!.hasAttribute('data-far'));
    if (!hidden && shown !== null && shownCount > SHOWN_PER_FRAME && unstyled) {
      item.hidden = true;
      waiting.push(item);
    } else if (item.hidden !== hidden) item.hidden = hidden;
  });
  let frame: number | undefined;
  const showNext = () => {
    waiting.splice(0, SHOWN_PER_FRAME).forEach((item) => (item.hidden = false));
    frame = waiting.length > 0 ? window.requestAnimationFrame(showNext) : undefined;
  };
  if (waiting.length > 0) frame = window.requestAnimationFrame(showNext);
  return () => {
    if (frame !== undefined) window.cancelAnimationFrame(frame);
  };
}
