// A catalogue holds thousands of icons, each checked by the core (an http fetch for most) before
// it is shown, and a person looks at a few dozen of them. So a tile asks for its icon only once
// it comes near the window. One observer serves every tile of a view; it watches from the page's
// scrolling element, since one watching from the window sees every card through `main`'s clip
// and its margin reaches past nothing.
import { createContext, useCallback, useContext, useRef, useState, type ReactNode } from 'react';
import { NEAR_WINDOWS } from './farChunks';

/** Calls `onNear` once `element` comes near the window; the result stops watching it. */
type WatchNear = (element: Element, onNear: () => void) => () => void;

const NearWindow = createContext<WatchNear | null>(null);

function nearWindowWatcher(): WatchNear {
  const watched = new Map<Element, () => void>();
  let observer: IntersectionObserver | undefined;
  const unwatch = (element: Element) => {
    watched.delete(element);
    observer?.unobserve(element);
  };
  return (element, onNear) => {
    observer ??= new IntersectionObserver(
      (entries) => {
        for (const entry of entries) {
          const onNear = entry.isIntersecting ? watched.get(entry.target) : undefined;
          if (!onNear) continue;
          unwatch(entry.target);
          onNear();
        }
      },
      { root: element.closest('main'), rootMargin: `${NEAR_WINDOWS * 100}% 0px` },
    );
    watched.set(element, onNear);
    observer.observe(element);
    return () => unwatch(element);
  };
}

/** Lets the tiles within tell when they come near the window, where the browser can say. */
export function NearWindowWatcher({ children }: { children: ReactNode }) {
  const [watch] = useState(() => (typeof IntersectionObserver === 'undefined' ? null : nearWindowWatcher()));
  return <NearWindow.Provider value={watch}>{children}</NearWindow.Provider>;
}

/**
 * A ref for an element and whether it has come near the window. Outside a watcher (an app's page,
 * a browser that cannot say) every element counts as near from the start.
 */
export function useNearWindow(): [ref: (element: Element | null) => void, near: boolean] {
  const watch = useContext(NearWindow);
  const [near, setNear] = useState(watch === null);
  const stop = useRef<() => void>();
  const ref = useCallback(
    (element: Element | null) => {
      stop.current?.();
      stop.current = element && !near && watch ? watch(element, () => setNear(true)) : undefined;
    },
    [watch, near],
  );
  return [ref, near];
}
