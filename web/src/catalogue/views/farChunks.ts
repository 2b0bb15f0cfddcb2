// WebKit styles every element in the document, even those whose layout `content-visibility`
// skips, and it styles them all again whenever the page adds a style rule (each page's first
// visit does) or a change reaches them from above. With fifteen thousand cards that costs over a
// second each time. The chunks far from the window are therefore set aside: their cards take no
// style at all (`display: none` inside a chunk that keeps its last drawn size), and they are
// given their style again as they come near. The cards stay in the document all the while.

/** How far from the window, in heights of the window, a chunk keeps its cards drawn. */
export const NEAR_WINDOWS = 1;

/**
 * Sets each chunk of `container` aside or draws it again by where it stands to the window. A
 * chunk that holds the focus or the open dropdown stays drawn wherever it stands: a card with no
 * box would drop the focus, and the dropdown would stay open unseen.
 */
export function placeChunks(container: HTMLElement): void {
  const margin = NEAR_WINDOWS * window.innerHeight;
  const chunks = Array.from(container.children) as HTMLElement[];
  // Every place is read before any flag is set, so the page is laid out once.
  const far = chunks.map((chunk) => {
    if (chunk.hasAttribute('data-dropdown-open') || chunk.contains(document.activeElement)) return false;
    const { top, bottom } = chunk.getBoundingClientRect();
    return bottom < -margin || top > window.innerHeight + margin;
  });
  chunks.forEach((chunk, index) => {
    if (chunk.hasAttribute('data-far') !== far[index]) chunk.toggleAttribute('data-far', far[index]);
  });
}

/**
 * Runs `step` after each scroll of the page, at most once a frame, and after each resize of the
 * window; the clean-up removes the listeners.
 */
export function whenScrolledOrResized(step: () => void): () => void {
  let frame: number | undefined;
  const schedule = () => {
    if (frame !== undefined) return;
    frame = window.requestAnimationFrame(() => {
      frame = undefined;
      step();
    });
  };
  // Scroll events do not bubble: the capture phase hears the scrolling element, whichever it is.
  document.addEventListener('scroll', schedule, { capture: true, passive: true });
  window.addEventListener('resize', schedule);
  return () => {
    document.removeEventListener('scroll', schedule, { capture: true });
    window.removeEventListener('resize', schedule);
    if (frame !== undefined) window.cancelAnimationFrame(frame);
  };
}
