import i18next, { type i18n as Translator } from 'i18next';
import LanguageDetector from 'i18next-browser-languagedetector';
import { initReactI18next } from 'react-i18next';
import { noteStorageWriteFailure } from '../shared/storage';
import { narrowToTableLanguage } from './tableLanguage';
import { enUS } from './tables/enUS';
import { zhCN } from './tables/zhCN';

export const LANGUAGE_STORAGE_KEY = 'language';
export const FALLBACK_LANGUAGE = 'en-US';

// The detector writes the chosen language straight into local storage while the translator
// switches language; a refused write must not abort the switch.
class GuardedLanguageDetector extends LanguageDetector {
  cacheUserLanguage(lng: string, caches?: string[]): void {
    try {
      super.cacheUserLanguage(lng, caches);
    } catch (error) {
      noteStorageWriteFailure(LANGUAGE_STORAGE_KEY, error);
    }
  }
}

/**
 * Sets up `translator` synchronously: both tables are in memory, so the language is chosen and
 * stored before the first render. The choice is always a table language, so the settings page's
 * box shows the language in force and either of its choices is a change.
 */
export function setUpTranslator(translator: Translator): Translator {
  translator
    .use(GuardedLanguageDetector)
    .use(initReactI18next)
    .init({
      resources: {
        'en-US': { translation: enUS },
        'zh-CN': { translation: zhCN },
      },
      fallbackLng: FALLBACK_LANGUAGE,
      debug: false,
      ns: ['translation'],
      defaultNS: 'translation',
      keySeparator: '.',
      interpolation: { escapeValue: false },
      detection: {
        order: ['localStorage', 'navigator'],
        lookupLocalStorage: LANGUAGE_STORAGE_KEY,
        caches: ['localStorage'],
        // Every candidate, stored or the browser's, is narrowed before the first is taken.
        convertDetectedLanguage: narrowToTableLanguage,
      },
    });
  return translator;
}

/** The page's one translator, set up when this module is first imported. */
export const translator = setUpTranslator(i18next);
