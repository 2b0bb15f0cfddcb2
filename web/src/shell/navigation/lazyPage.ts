import { lazy, type ComponentType } from 'react';

// The first request of a page waits this long, so its waiting text never flashes for a frame.
const FIRST_LOAD_DELAY_MS = 100;

/** A page loaded on first use; from then on it renders at once. */
export function lazyPage<Props>(load: () => Promise<{ default: ComponentType<Props> }>) {
  return lazy(() =>
    Promise.all([load(), new Promise((resolve) => window.setTimeout(resolve, FIRST_LOAD_DELAY_MS))]).then(
      ([module]) => module,
    ),
  );
}
