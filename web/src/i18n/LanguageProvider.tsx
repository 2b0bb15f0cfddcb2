import { useCallback, useEffect, useMemo, useState, type ReactNode } from 'react';
import { useTranslation } from 'react-i18next';
import { readStoredText, writeStoredText } from '../shared/storage';
import { LanguageContext } from './LanguageContext';
import { FALLBACK_LANGUAGE, LANGUAGE_STORAGE_KEY } from './translator';

function languageOfBrowser(): string {
  return navigator.language?.startsWith('zh') ? 'zh-CN' : 'en-US';
}

export function LanguageProvider({ children }: { children: ReactNode }) {
  const { i18n } = useTranslation();
  const [currentLanguage, setCurrentLanguage] = useState(
    () => readStoredText(LANGUAGE_STORAGE_KEY) || FALLBACK_LANGUAGE,
  );

  useEffect(() => {
    const stored = readStoredText(LANGUAGE_STORAGE_KEY);
    const language = stored || languageOfBrowser();
    void i18n.changeLanguage(language);
    setCurrentLanguage(language);
    if (!stored) writeStoredText(LANGUAGE_STORAGE_KEY, language);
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
