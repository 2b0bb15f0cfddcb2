// Every catalogue picture goes to the core before the web view decodes it: the view decodes
// whatever it is given with no limit, and a picture of a few kilobytes can decode into gigabytes
// or multiply its own parts until the window stops. The core answers with an address of our own
// origin that serves the checked picture, or rejects; a rejection counts as a picture that failed
// to load. Answers are kept per address, so a thousand cards showing one of the resolver's
// pictures ask once, and a card drawn again shows its picture at once. A few checks run at a
// time and the rest wait their turn in order, so the first cards are checked first.
import { useEffect, useState } from 'react';
import { vetPicture } from '../../platform/coreCommands';
import { MAX_CATALOGUE_APPS } from '../loader/catalogueBound';

export const PICTURE_CHECK_CONCURRENCY = 6;
// Addresses whose answer is kept, one for each app the catalogue may hold and as many again for
// screenshots and the resolver's pictures; past it the oldest go, and are asked again when shown.
const KEPT_ANSWERS = 2 * MAX_CATALOGUE_APPS;

const pending = new Map<string, Promise<string | undefined>>();
const settled = new Map<string, string | undefined>();
const waiting: (() => void)[] = [];
let running = 0;

function startWaiting() {
  while (running < PICTURE_CHECK_CONCURRENCY && waiting.length > 0) {
    running += 1;
    waiting.shift()!();
  }
}

function keep(address: string, source: string | undefined) {
  pending.delete(address);
  settled.set(address, source);
  if (settled.size > KEPT_ANSWERS) settled.delete(settled.keys().next().value!);
}

/** The checked picture's address for a catalogue picture's address; undefined when it failed. */
export function checkedPicture(address: string): Promise<string | undefined> {
  if (settled.has(address)) return Promise.resolve(settled.get(address));
  const known = pending.get(address);
  if (known) return known;
  const answer = new Promise<string | undefined>((resolve) => {
    waiting.push(() => {
      vetPicture(address)
        .then(
          (source) => (typeof source === 'string' ? source : undefined),
          () => undefined,
        )
        .then((source) => {
          running -= 1;
          keep(address, source);
          resolve(source);
          startWaiting();
        });
    });
  });
  pending.set(address, answer);
  startWaiting();
  return answer;
}

export type PictureState =
  | { state: 'none' }
  | { state: 'checking' }
  | { state: 'failed' }
  | { state: 'ready'; source: string };

const answerState = (source: string | undefined): PictureState =>
  source === undefined ? { state: 'failed' } : { state: 'ready', source };

/**
 * Drops the answer kept for `address`, so the next check asks the core again: the core's store
 * keeps the pictures it served least lately only while it has room, so an answer checked long
 * ago may name a picture it no longer holds.
 */
export function forgetCheckedPicture(address: string): void {
  settled.delete(address);
}

/**
 * Where the picture at `address` stands: no address, being checked, failed, or ready to show.
 * A new `round` after the answer was forgotten checks the address again.
 */
export function useCheckedPicture(address: string | undefined, round = 0): PictureState {
  const [answered, setAnswered] = useState<{ address: string; round: number; state: PictureState }>();
  useEffect(() => {
    if (address === undefined || settled.has(address)) return;
    let live = true;
    void checkedPicture(address).then((source) => {
      if (live) setAnswered({ address, round, state: answerState(source) });
    });
    return () => {
      live = false;
    };
  }, [address, round]);
  if (address === undefined) return { state: 'none' };
  if (answered && answered.address === address && answered.round === round) return answered.state;
  return settled.has(address) ? answerState(settled.get(address)) : { state: 'checking' };
}

/** A catalogue picture as a view shows it; see `useShownPicture`. */
export interface ShownPicture {
  picture: PictureState;
  /** The key of the image element: the second round's image is a new one, loaded anew. */
  round: number;
  /** The image's error handler. */
  loadFailed: () => void;
}

/**
 * The picture at `address` as a view shows it: checked once `wanted`, and checked once more when
 * the checked picture fails to load, since the core may have let it go from its store since. A
 * picture that fails to load again is one the view cannot show: it counts as failed and is not
 * asked for again.
 */
export function useShownPicture(address: string | undefined, wanted = true): ShownPicture {
  const [failed, setFailed] = useState({ address, loads: 0 });
  const loads = failed.address === address ? failed.loads : 0;
  const round = Math.min(loads, 1);
  const checked = useCheckedPicture(wanted ? address : undefined, round);
  const picture: PictureState = loads > 1 && checked.state === 'ready' ? { state: 'failed' } : checked;
  const loadFailed = () => {
    if (loads === 0 && address !== undefined) forgetCheckedPicture(address);
    setFailed({ address, loads: loads + 1 });
  };
  return { picture, round, loadFailed };
}
