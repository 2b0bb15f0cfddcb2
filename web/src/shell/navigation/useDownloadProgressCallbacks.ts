import { useMemo } from 'react';
import { useTranslation } from 'react-i18next';
import type { DownloadProgressCallbacks } from '../../shared/appContracts';

/** What the shell does when the progress widget reports: console lines, and a check of the installed file. */
export function useDownloadProgressCallbacks(
  checkInstallStatus: (appKey: string, filePath: string) => Promise<void>,
): DownloadProgressCallbacks {
  const { t } = useTranslation();
  return useMemo(
    () => ({
      onDownloadStart: (item) => console.log(t('downloadManager.starting'), item.name),
      onDownloadComplete: (item) => {
        console.log(t('downloadManager.completed'), item.name);
        if (item.appId && item.filePath) void checkInstallStatus(item.appId, item.filePath);
      },
      onDownloadError: (item, error) => console.error(t('downloadManager.failed'), item.name, error),
    }),
    [t, checkInstallStatus],
  );
}
