import { useEffect, type RefObject } from 'react';
import { useTranslation } from 'react-i18next';

/** A console line shortly after the download manager is shown, and on a language change while it is. */
export function useDownloadManagerDiagnostics(visible: boolean, reference: RefObject<unknown>): void {
  const { t, i18n } = useTranslation();
  const language = i18n.language;
  useEffect(() => {
    if (!visible) return undefined;
    const timer = window.setTimeout(() => console.log(t('downloadManager.title'), Boolean(reference.current)), 100);
    return () => window.clearTimeout(timer);
  }, [visible, language, t, reference]);
}
