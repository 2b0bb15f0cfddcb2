import { createContext } from 'react';

export interface LanguageContextValue {
  currentLanguage: string;
  changeLanguage: (code: string) => void;
}

export const LanguageContext = createContext<LanguageContextValue | undefined>(undefined);
