// The background opacity as the shell and the settings page store it: decimal text under
// "backgroundOpacity". A value that is not a number in (0, 1] is unusable and reads as the default.
import { readStoredText } from './storage';

export const OPACITY_STORAGE_KEY = 'backgroundOpacity';
export const DEFAULT_OPACITY = 0.8;

/** The opacity a text names, or null when it names none in (0, 1]. */
export function parseOpacity(text: string | null | undefined): number | null {
  if (!text || !text.trim()) return null;
  const value = Number(text);
  return Number.isFinite(value) && value > 0 && value <= 1 ? value : null;
}

/** The stored opacity, or 0.8. */
export function readStoredOpacity(): number {
  return parseOpacity(readStoredText(OPACITY_STORAGE_KEY)) ?? DEFAULT_OPACITY;
}
