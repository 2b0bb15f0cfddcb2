// Every catalogue picture goes to the core before the web view shows it: the view decodes
// whatever it is given with no limit, and a picture of a few kilobytes can decode into gigabytes
// or multiply its own parts until the window stops. The core draws the picture into a PNG of the
// size it is shown at and answers with an address of our own origin that serves it, or rejects;
// a rejection counts as a picture that failed to load. Answers are kept per address and kind, so
// a thousand cards showing one of the resolver's pictures ask once, and a card drawn again shows
// its picture at once. A few checks run at a time and the rest wait their turn in order, so the
// first cards are checked first. Only a refusal is kept: a picture the core could not draw for
// now (every decoder busy behind other pictures) is asked for again a little later.
import { useEffect, useState } from 'react';
import { type PictureKind, vetPicture } from '../../platform/coreCommands';
import { MAX_CATALOGUE_APPS } from '../loader/catalogueBound';

export type { PictureKind };

export const PICTURE_CHECK_CONCURRENCY = 6;
// Addresses whose answer is kept, one for each app the catalogue may hold and as many again for
// screenshots and the resolver's pictures; past it the oldest go, and are asked again when shown.
const KEPT_ANSWERS = 2 * MAX_CATALOGUE_APPS;
// The core's rejection of a picture it could not draw for now, which is no answer about it.
const NOT_NOW = '图片暂不可用';
export const NOT_NOW_RETRY_MS = 2000;
// Past this many "not now" answers in a row the check gives up for this time, keeping nothing.
export const NOT_NOW_TRIES = 3;

const pending = new Map<string, Promise<string | undefined>>();
const settled = new Map<string, string | undefined>();
const waiting: (() => void)[] = [];
let running = 0;

const keyOf = (address: string, kind: PictureKind) => `${kind} ${address}`;

function startWaiting() {
  while (running < PICTURE_CHECK_CONCURRENCY && waiting.length > 0) {
    running += 1;
    waiting.shift()!();
  }
}

function keep(key: string, source: string | undefined) {
  settled.set(key, source);
  if (settled.size > KEPT_ANSWERS) settled.delete(settled.keys().next().value!);
}

type Answer = { source: string | undefined } | 'not now';

// One call of the core in its turn among the checks.
function askInTurn(address: string, kind: PictureKind): Promise<Answer> {
  return new Promise((resolve) => {
    waiting.push(() => {
      vetPicture(address, kind)
        .then(
          (source): Answer => ({ source: typeof source === 'string' ? source : undefined }),
          (reason: unknown): Answer =>
            typeof reason === 'string' && reason.startsWith(NOT_NOW) ? 'not now' : { source: undefined },
        )
        .then((answer) => {
          running -= 1;
          resolve(answer);
          startWaiting();
        });
    });
    startWaiting();
  });
}

async function check(address: string, kind: PictureKind): Promise<string | undefined> {
  const key = keyOf(address, kind);
  for (let tries = 1; ; tries += 1) {
    const answer = await askInTurn(address, kind);
    if (answer !== 'not now') {
      pending.delete(key);
      keep(key, answer.source);
      return answer.source;
    }
    if (tries === NOT_NOW_TRIES) {
      pending.delete(key);
      return undefined;
    }
    await new Promise((wait) => window.setTimeout(wait, NOT_NOW_RETRY_MS));
  }
}

/** The checked picture's address for a catalogue picture's address; undefined when it failed. */
export function checkedPicture(address: string, kind: PictureKind = 'icon'): Promise<string | undefined> {
  const key = keyOf(address, kind);
  if (settled.has(key)) return Promise.resolve(settled.get(key));
  const known = pending.get(key);
  if (known) return known;
  const answer = check(address, kind);
  pending.set(key, answer);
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
export function forgetCheckedPicture(address: string, kind: PictureKind = 'icon'): void {
  settled.delete(keyOf(address, kind));
}

/**
 * Where the picture at `address` stands: no address, being checked, failed, or ready to show.
 * A new `round` after the answer was forgotten checks the address again.
 */
export function useCheckedPicture(address: string | undefined, round = 0, kind: PictureKind = 'icon'): PictureState {
  const [answered, setAnswered] = useState<{ key: string; round: number; state: PictureState }>();
  const key = address === undefined ? undefined : keyOf(address, kind);
  useEffect(() => {
    if (address === undefined || key === undefined || settled.has(key)) return;
    let live = true;
    void checkedPicture(address, kind).then((source) => {
      if (live) setAnswered({ key, round, state: answerState(source) });
    });
    return () => {
      live = false;
    };
  }, [address, key, kind, round]);
  if (key === undefined) return { state: 'none' };
  if (answered && answered.key === key && answered.round === round) return answered.state;
  return settled.has(key) ? answerState(settled.get(key)) : { state: 'checking' };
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
export function useShownPicture(address: string | undefined, wanted = true, kind: PictureKind = 'icon'): ShownPicture {
  const [failed, setFailed] = useState({ address, loads: 0 });
  const loads = failed.address === address ? failed.loads : 0;
  const round = Math.min(loads, 1);
  const checked = useCheckedPicture(wanted ? address : undefined, round, kind);
  const picture: PictureState = loads > 1 && checked.state === 'ready' ? { state: 'failed' } : checked;
  const loadFailed = () => {
    if (loads === 0 && address !== undefined) forgetCheckedPicture(address, kind);
    setFailed({ address, loads: loads + 1 });
  };
  return { picture, round, loadFailed };
}
