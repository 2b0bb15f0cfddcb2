import { useCallback, useEffect, useState, type ChangeEvent } from 'react';
import { getAutoRunAfterDownload, setAutoRunAfterDownload } from '../settingsStore';

/** The run-after-download switch: it moves only once its new position is stored. */
export function useAutoRunSetting() {
  const [autoRunEnabled, setAutoRunEnabled] = useState(false);

  useEffect(() => {
    void getAutoRunAfterDownload().then(setAutoRunEnabled);
  }, []);

  const handleAutoRunChange = useCallback(async (event: ChangeEvent<HTMLInputElement>) => {
    const next = event.target.checked;
    if (await setAutoRunAfterDownload(next)) setAutoRunEnabled(next);
    else console.error('保存自动运行设置失败:');
  }, []);

  return { autoRunEnabled, handleAutoRunChange };
}
