import { useCallback, useEffect, useRef, useState } from 'react';

/**
 * A value that goes back to `rest` a while after it was set. A later setting replaces the
 * earlier one together with its timer, so an old timer never cuts a newer message short.
 */
export function useTimedValue<T>(rest: T): [T, (value: T, ms: number) => void, (value: T) => void] {
  const [value, setValue] = useState(rest);
  const timer = useRef<number | undefined>(undefined);
  const restRef = useRef(rest);

  const setFor = useCallback((next: T, ms: number) => {
    window.clearTimeout(timer.current);
    setValue(next);
    timer.current = window.setTimeout(() => setValue(restRef.current), ms);
  }, []);

  const setUntilChanged = useCallback((next: T) => {
    window.clearTimeout(timer.current);
    setValue(next);
  }, []);

  useEffect(() => () => window.clearTimeout(timer.current), []);
  return [value, setFor, setUntilChanged];
}
