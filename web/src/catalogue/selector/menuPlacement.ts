// Where a menu that hangs from a button can be seen whole: under the button when it fits there,
// else on the side with more room. The room is what the window and every clipping box around
// the button leave visible.

export interface VerticalBounds {
  top: number;
  bottom: number;
}

const clips = (element: Element) => {
  const { overflowX, overflowY } = getComputedStyle(element);
  return overflowY !== 'visible' || overflowX !== 'visible';
};

/** The part of the window, top to bottom, that the boxes around `element` leave visible. */
export function visibleBounds(element: Element): VerticalBounds {
  let top = 0;
  let bottom = window.innerHeight;
  for (let box = element.parentElement; box; box = box.parentElement) {
    if (box === document.body || box === document.documentElement) break;
    if (!clips(box)) continue;
    const rect = box.getBoundingClientRect();
    top = Math.max(top, rect.top);
    bottom = Math.min(bottom, rect.bottom);
  }
  return { top, bottom };
}

/** True when a menu `height` high (its gap included) should open above `anchor`. */
export function opensAbove(anchor: VerticalBounds, height: number, bounds: VerticalBounds): boolean {
  const below = bounds.bottom - anchor.bottom;
  if (height <= below) return false;
  return anchor.top - bounds.top > below;
}
