// The page's text lookup with its answers kept: a thousand cards ask for the same few button
// labels, and each lookup of the translator resolves the language and its fallbacks anew.
import type { Translate } from './buttonText';

/**
 * Looks up through `current()` and keeps each answer until `current()` hands out another lookup
 * (the translator gives a new one when the language changes).
 */
export function rememberedTexts(current: () => Translate): Translate {
  let keptFrom: Translate | null = null;
  const kept = new Map<string, string>();
  return (key, fallback) => {
    const lookup = current();
    if (lookup !== keptFrom) {
      kept.clear();
      keptFrom = lookup;
    }
    const id = fallback === undefined ? key : `${key}\u0000${fallback}`;
    let text = kept.get(id);
    if (text === undefined) {
      text = lookup(key, fallback);
      kept.set(id, text);
    }
    return text;
  };
}
