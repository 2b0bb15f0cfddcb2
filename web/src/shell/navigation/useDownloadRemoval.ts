import { useCallback, useRef, type Dispatch, type SetStateAction } from 'react';
import type { DownloadStates } from '../../shared/appContracts';

/** Forgets an app's download state after the download manager removed its task. */
export function useDownloadRemoval(
  downloadStates: DownloadStates,
  setDownloadStates: Dispatch<SetStateAction<DownloadStates>>,
): (appKey: string) => void {
  const states = useRef(downloadStates);
  states.current = downloadStates;
  return useCallback(
    (appKey: string) => {
      const next = { ...states.current };
      delete next[appKey];
      states.current = next;
      setDownloadStates(next);
      try {
        window.localStorage.setItem('downloadStates', JSON.stringify(next));
      } catch (error) {
        console.error('保存下载状态失败:', error);
      }
    },
    [setDownloadStates],
  );
}
