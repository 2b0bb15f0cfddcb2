import { useState } from 'react';
import type { DownloadStates } from '../../shared/appContracts';
import { readStoredJson } from '../../shared/storage';

const isStateMap = (value: unknown): value is DownloadStates =>
  typeof value === 'object' && value !== null && !Array.isArray(value);

const checkInstallStatus = async () => {};

// Temporary: the stored download states only, until the download controller exists.
export function useDownloadStatesPlaceholder() {
  const [downloadStates, setDownloadStates] = useState<DownloadStates>(() =>
    readStoredJson('downloadStates', isStateMap, {}),
  );
  return { downloadStates, setDownloadStates, checkInstallStatus };
}
