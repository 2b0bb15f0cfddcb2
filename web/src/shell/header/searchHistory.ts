import { readStoredJson, removeStored, writeStoredJson } from '../../shared/storage';

export const SEARCH_HISTORY_KEY = 'searchHistory';
export const SEARCH_HISTORY_LIMIT = 5;

const isList = (value: unknown): value is unknown[] => Array.isArray(value);

/**
 * The stored history, newest first. Anything but a list reads as no history; a list is cleaned
 * to distinct texts, at most five.
 */
export function readSearchHistory(): string[] {
  const stored = readStoredJson(SEARCH_HISTORY_KEY, isList, []);
  const texts = stored.filter((entry): entry is string => typeof entry === 'string');
  return [...new Set(texts)].slice(0, SEARCH_HISTORY_LIMIT);
}

/** The history after `text` was typed, or null when it does not record one (blank text). */
export function recordSearch(history: string[], text: string): string[] | null {
  if (text.trim() === '') return null;
  return [text, ...history.filter((entry) => entry !== text)].slice(0, SEARCH_HISTORY_LIMIT);
}

export function storeSearchHistory(history: string[]): void {
  writeStoredJson(SEARCH_HISTORY_KEY, history);
}

export function clearStoredSearchHistory(): void {
  removeStored(SEARCH_HISTORY_KEY);
}
