import { act, render, renderHook, screen } from '@testing-library/react';
import { useTranslation } from 'react-i18next';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { LanguageProvider } from '../LanguageProvider';
import { translator } from '../translator';
import { useLanguage } from '../useLanguage';

function Probe() {
  const { t } = useTranslation();
  const { currentLanguage, changeLanguage } = useLanguage();
  return (
    <button type="button" onClick={() => changeLanguage(currentLanguage === 'en-US' ? 'zh-CN' : 'en-US')}>
      {`${currentLanguage} ${t('categories.all')}`}
    </button>
  );
}

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('LanguageProvider', () => {
  it.each([
    { browser: 'zh-TW', chosen: 'zh-CN', text: '所有应用' },
    { browser: 'fr-FR', chosen: 'en-US', text: 'All Apps' },
  ])('with nothing stored, a $browser browser starts in $chosen and stores it', ({ browser, chosen, text }) => {
    vi.spyOn(navigator, 'language', 'get').mockReturnValue(browser);
    render(
      <LanguageProvider>
        <Probe />
      </LanguageProvider>,
    );
    expect(screen.getByRole('button').textContent).toBe(`${chosen} ${text}`);
    expect(localStorage.getItem('language')).toBe(chosen);
  });

  // Set-up narrows what it finds; a code stored after it (another document, an older page) is
  // narrowed as the provider adopts it.
  it.each([
    { stored: 'C', chosen: 'en-US', text: 'All Apps' },
    { stored: 'zh-TW', chosen: 'zh-CN', text: '所有应用' },
    { stored: 'zh-cn', chosen: 'zh-CN', text: '所有应用' },
  ])('adopts a stored $stored as $chosen and stores that', ({ stored, chosen, text }) => {
    localStorage.setItem('language', stored);
    render(
      <LanguageProvider>
        <Probe />
      </LanguageProvider>,
    );
    expect(screen.getByRole('button').textContent).toBe(`${chosen} ${text}`);
    expect(localStorage.getItem('language')).toBe(chosen);
    expect(translator.language).toBe(chosen);
  });

  it('adopts the stored language and switches every text at once', () => {
    localStorage.setItem('language', 'en-US');
    render(
      <LanguageProvider>
        <Probe />
      </LanguageProvider>,
    );
    expect(screen.getByRole('button').textContent).toBe('en-US All Apps');
    act(() => screen.getByRole('button').click());
    expect(screen.getByRole('button').textContent).toBe('zh-CN 所有应用');
    expect(localStorage.getItem('language')).toBe('zh-CN');
    expect(translator.language).toBe('zh-CN');
  });

  it('is required by useLanguage', () => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(() => renderHook(() => useLanguage())).toThrow(/LanguageProvider/);
  });
});
