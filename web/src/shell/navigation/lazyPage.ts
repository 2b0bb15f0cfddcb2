import { Fragment, createContext, createElement, lazy, useContext, useEffect, useState, type ComponentType, type ReactNode } from 'react';

// The first request of a page waits this long, so its waiting text never flashes for a frame.
const FIRST_LOAD_DELAY_MS = 100;

/** What a page's boundary shows while the page is not there yet: its waiting text. */
export const PageWaitingText = createContext<ReactNode>(null);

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
  // Whether a visit has shown the waiting text for the delay already.
  let waited = false;
  const Waiting = lazy(() =>
    Promise.all([fetchPage(), new Promise((resolve) => window.setTimeout(resolve, FIRST_LOAD_DELAY_MS))]).then(
      ([module]) => {
        waited = true;
        return module;
      },
    ),
  ) as unknown as ComponentType<Props>;
  // A page loaded ahead is drawn without suspending: a suspended render under a large page (the
  // catalogue stays mounted under an app's page) is retried in slices that keep being put off,
  // and the waiting text stood for seconds. Its first visit still shows the waiting text for
  // the delay, by a timer, and then the page in one render. A page keeps the one type it was
  // first drawn with, so it is never mounted anew under its user.
  function Page(props: Props) {
    const waitingText = useContext(PageWaitingText);
    const [Shown] = useState(() => loaded ?? Waiting);
    const [waiting, setWaiting] = useState(() => Shown !== Waiting && !waited);
    useEffect(() => {
      if (!waiting) return undefined;
      const timer = window.setTimeout(() => {
        waited = true;
        setWaiting(false);
      }, FIRST_LOAD_DELAY_MS);
      return () => window.clearTimeout(timer);
    }, [waiting]);
    return waiting ? createElement(Fragment, null, waitingText) : createElement(Shown, props);
  }
  return Object.assign(Page, { preload: () => void fetchPage() });
}
