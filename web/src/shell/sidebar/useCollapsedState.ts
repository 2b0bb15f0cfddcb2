import { useEffect, useState } from 'react';
import { readStoredJson, writeStoredJson } from '../../shared/storage';

const STORAGE_KEY = 'sidebarCollapsed';

const isBoolean = (value: unknown): value is boolean => typeof value === 'boolean';

/** The sidebar's collapsed state, remembered across restarts. A stored value that is not a boolean is ignored. */
export function useCollapsedState(defaultCollapsed: boolean): [boolean, () => void] {
  const [collapsed, setCollapsed] = useState(() => readStoredJson(STORAGE_KEY, isBoolean, defaultCollapsed));
  useEffect(() => {
    writeStoredJson(STORAGE_KEY, collapsed);
  }, [collapsed]);
  return [collapsed, () => setCollapsed((current) => !current)];
}
