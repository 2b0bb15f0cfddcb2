import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { readStoredText, writeStoredText } from '../shared/storage';
import { LanguageContext } from './LanguageContext';
import { narrowToTableLanguage } from './tableLanguage';
import { FALLBACK_LANGUAGE, LANGUAGE_STORAGE_KEY } from './translator';

export function LanguageProvider({ children }: { children: ReactNode }) {
  const { i18n } = useTranslation();
  const [currentLanguage, setCurrentLanguage] = useState<string>(() => {
    const stored = readStoredText(LANGUAGE_STORAGE_KEY);
    return stored ? narrowToTableLanguage(stored) : FALLBACK_LANGUAGE;
  });

  useEffect(() => {
    // A stored code is narrowed as the translator's set-up narrows it: one written since, or one
    // set-up could not write over, still reads as a language the settings page's box offers.
    const stored = readStoredText(LANGUAGE_STORAGE_KEY);
    const language = narrowToTableLanguage(stored || navigator.language || '');
    void i18n.changeLanguage(language);
    setCurrentLanguage(language);
    if (stored !== language) writeStoredText(LANGUAGE_STORAGE_KEY, language);
    // The start-up choice runs once per mount (the translator instance never changes); later
    // switches go through changeLanguage.
  }, [i18n]);

  const changeLanguage = useCallback(
    (code: string) => {
      void i18n.changeLanguage(code);
      setCurrentLanguage(code);
      writeStoredText(LANGUAGE_STORAGE_KEY, code);
    },
    [i18n],
  );

  const value = useMemo(() => ({ currentLanguage, changeLanguage }), [currentLanguage, changeLanguage]);
  return <LanguageContext.Provider value={value}>{children}</LanguageContext.Provider>;
}
