// The downloads part of `App`: the per-app download and action states, loaded once at the first
// render, and the controller whose functions the views and pages call.
import { useEffect, useMemo, useRef, useState, useSyncExternalStore } from 'react';
import { useTranslation } from 'react-i18next';
import type { AppDownloads } from '../../shared/appContracts';
import { downloadService } from '../fallback/downloadService';
import { DownloadStateStore } from '../state/DownloadStateStore';
import type { Translate } from '../state/buttonText';
import { rememberedTexts } from '../state/rememberedTexts';
import { loadAppActionStates, loadDownloadStates } from '../state/storedStates';
import { exposeForAutomation } from './automationSeam';
import { createDownloadController } from './createDownloadController';
import { Timers } from './timers';

export interface DropdownControl {
  openDropdownId: string | null;
  setOpenDropdownId: (id: string | null) => void;
}

export function useAppDownloadController({ openDropdownId, setOpenDropdownId }: DropdownControl): AppDownloads {
  const { t } = useTranslation();
  const latest = useRef({ t: t as unknown as Translate, openDropdownId, setOpenDropdownId });
  latest.current = { t: t as unknown as Translate, openDropdownId, setOpenDropdownId };

  const [running] = useState(() => {
    const store = new DownloadStateStore(loadDownloadStates(), loadAppActionStates());
    const made = createDownloadController({
      store,
      t: rememberedTexts(() => latest.current.t),
      toggleDropdown: (key) => {
        const { openDropdownId: open, setOpenDropdownId: set } = latest.current;
        set(open === key ? null : key);
      },
      fallbackDownload: (url, name) => downloadService.downloadFile(url, name),
      timers: new Timers(),
      startingAppKeys: new Set(),
    });
    return { store, ...made };
  });

  useEffect(() => {
    const stop = running.start();
    const hide = exposeForAutomation({ controller: running.controller, store: running.store, downloadService });
    return () => {
      hide();
      stop();
    };
  }, [running]);

  const snapshot = useSyncExternalStore(running.store.subscribe, running.store.getSnapshot);
  return useMemo(() => ({ controller: running.controller, ...snapshot }), [running, snapshot]);
}
