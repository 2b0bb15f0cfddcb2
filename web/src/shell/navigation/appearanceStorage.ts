// The stored appearance settings. Each reads back its default when what is stored is missing
// or unusable, so a damaged value never keeps the page from starting.
import { readStoredOpacity } from '../../shared/backgroundOpacity';
import { readStoredText } from '../../shared/storage';
import { readBackgroundInUse } from '../../shared/storedBackground';

export function readTheme(): string {
  return readStoredText('theme') === 'dark' ? 'dark' : 'light';
}

/** The stored background when it is an address a picture may come from; otherwise none. */
export const readBackgroundImage = readBackgroundInUse;

/** The stored opacity when it is a number in (0, 1]; otherwise 0.8. */
export const readBackgroundOpacity = readStoredOpacity;

export function readViewMode(): string {
  return readStoredText('viewMode') || 'grid';
}
