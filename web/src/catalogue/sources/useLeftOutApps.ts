import { useSyncExternalStore } from 'react';
import { leftOutApps, watchLeftOutApps, type LeftOutApps } from '../loader/catalogueBound';

/** What the last catalogue load left out past the catalogue's bound, kept current while shown. */
export function useLeftOutApps(): LeftOutApps {
  return useSyncExternalStore(watchLeftOutApps, leftOutApps);
}
