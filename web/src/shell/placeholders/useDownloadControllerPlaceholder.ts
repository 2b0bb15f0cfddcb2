import { useMemo, useRef, useState } from 'react';
import type {
  AppActionState,
  AppDownloads,
  AppDownloadState,
  DownloadController,
  DownloadStates,
} from '../../shared/appContracts';
import { readStoredJson } from '../../shared/storage';
import { useDownloadRemoval } from '../navigation/useDownloadRemoval';

const isStateMap = (value: unknown): value is DownloadStates =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const IDLE: AppDownloadState = { status: 'idle', progress: 0, speed: '', taskId: null };
const NOT_DOWNLOADED: AppActionState = { action: '下载', isInstalled: false };
const nothing = async () => {};

// Temporary: the stored download states, shown but never changed, until the download
// controller exists.
export function useDownloadControllerPlaceholder(): AppDownloads {
  const [downloadStates, setDownloadStates] = useState<DownloadStates>(() =>
    readStoredJson('downloadStates', isStateMap, {}),
  );
  const states = useRef(downloadStates);
  states.current = downloadStates;
  const handleDownloadRemoved = useDownloadRemoval(downloadStates, setDownloadStates);
  const controller = useMemo<DownloadController>(
    () => ({
      getDownloadState: (key) => states.current[key] ?? { ...IDLE },
      getAppActionState: () => ({ ...NOT_DOWNLOADED }),
      getDownloadButtonText: () => '下载',
      formatFileSize: (bytes) => `${Number(bytes) || 0} B`,
      handleDownload: nothing,
      handleDownloadControl: nothing,
      handleCompletedAction: nothing,
      checkInstallStatus: nothing,
      handleDownloadRemoved,
    }),
    [handleDownloadRemoved],
  );
  return { controller, downloadStates, appActionStates: {} };
}
