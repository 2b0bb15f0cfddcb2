import { createElement, lazy, useState, type ComponentType } from 'react';

// The first request of a page waits this long, so its waiting text never flashes for a frame.
const FIRST_LOAD_DELAY_MS = 100;

export type LazyPage<Props> = ComponentType<Props> & {
  /** Loads the page ahead of its first use, so that use draws it at once. */
  preload: () => void;
};

/** A page loaded on first use (or ahead of it); from then on it renders at once. */
export function lazyPage<Props extends object>(load: () => Promise<{ default: ComponentType<Props> }>): LazyPage<Props> {
  let loaded: ComponentType<Props> | undefined;
  let loading: Promise<{ default: ComponentType<Props> }> | undefined;
  const fetchPage = () =>
    (loading ??= load().then((module) => {
      loaded = module.default;
      return module;
    }));
  const Waiting = lazy(() =>
    Promise.all([fetchPage(), new Promise((resolve) => window.setTimeout(resolve, FIRST_LOAD_DELAY_MS))]).then(
      ([module]) => module,
    ),
  ) as unknown as ComponentType<Props>;
  // A loaded page is drawn as itself, without suspending: a suspended render under a large page
  // (the catalogue stays mounted under an app's page) is retried in slices that keep being put
  // off, and the waiting text stood for seconds. A page keeps the one type it was first drawn
  // with, so it is never mounted anew under its user.
  function Page(props: Props) {
    const [Shown] = useState(() => loaded ?? Waiting);
    return createElement(Shown, props);
  }
  return Object.assign(Page, { preload: () => void fetchPage() });
}
