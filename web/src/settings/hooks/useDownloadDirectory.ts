import { useCallback, useEffect, useState } from 'react';
import { commandErrorText, getDownloadDirectory, setDownloadDirectory } from '../../platform/coreCommands';
import { open } from '../../platform/dialog';
import { showErrorToast, showSuccessToast } from '../notify';
import { DETECTING, READ_FAILED, UNKNOWN } from '../readTexts';

/** The core's download folder as the page shows it, read at mount and changed through the picker. */
export function useDownloadDirectory() {
  const [downloadDirText, setDownloadDirText] = useState(DETECTING);
  const [isDirLoading, setIsDirLoading] = useState(false);

  const loadDownloadDirectory = useCallback(async () => {
    setIsDirLoading(true);
    try {
      const folder = await getDownloadDirectory();
      setDownloadDirText(folder || UNKNOWN);
    } catch (error) {
      console.error('获取下载目录失败:', error);
      setDownloadDirText(READ_FAILED);
    } finally {
      setIsDirLoading(false);
    }
  }, []);

  const chooseDownloadDirectory = useCallback(async () => {
    try {
      const picked = await open({ directory: true, multiple: false, title: '选择下载目录' });
      if (typeof picked !== 'string' || picked === '') return;
      await setDownloadDirectory(picked);
      setDownloadDirText(picked);
      showSuccessToast('下载目录设置成功！');
    } catch (error) {
      console.error('设置下载目录失败:', error);
      showErrorToast(`设置下载目录失败: ${commandErrorText(error)}`);
    }
  }, []);

  useEffect(() => {
    void loadDownloadDirectory();
  }, [loadDownloadDirectory]);

  return { downloadDirText, isDirLoading, loadDownloadDirectory, chooseDownloadDirectory };
}
