import i18next from 'i18next';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { setUpTranslator } from '../translator';
import { enUS } from '../tables/enUS';
import { zhCN } from '../tables/zhCN';

function browserLanguages(languages: string[]) {
  vi.spyOn(navigator, 'languages', 'get').mockReturnValue(languages);
  vi.spyOn(navigator, 'language', 'get').mockReturnValue(languages[0] ?? '');
}

function freshTranslator() {
  return setUpTranslator(i18next.createInstance());
}

beforeEach(() => localStorage.clear());
afterEach(() => vi.restoreAllMocks());

describe('language chosen at set-up', () => {
  it.each([
    { stored: null, browser: ['zh-CN', 'en-US'], chosen: 'zh-CN', title: '所有应用' },
    { stored: null, browser: ['en-US', 'zh-CN'], chosen: 'en-US', title: 'All Apps' },
    { stored: 'en-US', browser: ['zh-CN'], chosen: 'en-US', title: 'All Apps' },
    { stored: 'zh-cn', browser: ['en-US'], chosen: 'zh-CN', title: '所有应用' },
    { stored: null, browser: [], chosen: 'en-US', title: 'All Apps' },
    // A code without a table, found or stored, is narrowed to the table language it stands for.
    { stored: null, browser: ['C'], chosen: 'en-US', title: 'All Apps' },
    { stored: null, browser: ['fr-FR', 'zh-CN'], chosen: 'en-US', title: 'All Apps' },
    { stored: null, browser: ['en-GB'], chosen: 'en-US', title: 'All Apps' },
    { stored: null, browser: ['zh-TW', 'en-US'], chosen: 'zh-CN', title: '所有应用' },
    { stored: null, browser: ['zh'], chosen: 'zh-CN', title: '所有应用' },
    { stored: 'C', browser: ['zh-CN'], chosen: 'en-US', title: 'All Apps' },
    { stored: 'fr', browser: ['zh-CN'], chosen: 'en-US', title: 'All Apps' },
    { stored: 'en-GB', browser: ['zh-CN'], chosen: 'en-US', title: 'All Apps' },
    { stored: 'zh-TW', browser: ['en-US'], chosen: 'zh-CN', title: '所有应用' },
    { stored: 'zh_CN', browser: ['en-US'], chosen: 'zh-CN', title: '所有应用' },
    { stored: 'ZH-HK', browser: ['en-US'], chosen: 'zh-CN', title: '所有应用' },
  ])('stored $stored, browser $browser → $chosen', ({ stored, browser, chosen, title }) => {
    if (stored) localStorage.setItem('language', stored);
    browserLanguages(browser);
    const t = freshTranslator();
    expect(t.language).toBe(chosen);
    expect(localStorage.getItem('language')).toBe(chosen);
    expect(t.t('categories.all')).toBe(title);
  });

  it('keeps switching language when storage refuses the write', () => {
    browserLanguages(['zh-CN']);
    const t = freshTranslator();
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    void t.changeLanguage('en-US');
    expect(t.language).toBe('en-US');
    expect(t.t('categories.all')).toBe('All Apps');
  });
});

describe('text lookup', () => {
  it.each([
    { language: 'zh-CN', key: 'settings.trayTooltip', fallback: undefined, text: zhCN.settings.trayTooltip },
    { language: 'en-US', key: 'settings.trayTooltip', fallback: undefined, text: 'settings.trayTooltip' },
    { language: 'en-US', key: 'downloadManager.preparingDownload', fallback: '准备中', text: '准备中' },
    { language: 'zh-CN', key: 'downloadManager.preparingDownload', fallback: '准备中', text: '准备下载' },
    { language: 'zh-CN', key: 'dialog.confirm', fallback: '确认', text: '确认' },
    { language: 'en-US', key: 'dialog.confirm', fallback: '确认', text: '确认' },
    { language: 'en-US', key: 'notification.success', fallback: '成功', text: '成功' },
    { language: 'zh-CN', key: 'downloadManager.canceled', fallback: undefined, text: '下载已取消' },
    { language: 'en-US', key: 'downloadManager.cancelled', fallback: undefined, text: 'Cancelled' },
    { language: 'en-US', key: 'sourceManager.addSource', fallback: undefined, text: 'Add Source' },
    { language: 'zh-CN', key: 'sourceManager.addSource', fallback: undefined, text: '请添加软件源' },
    { language: 'fr-FR', key: 'common.loading', fallback: undefined, text: 'Loading...' },
    { language: 'en-US', key: 'app.noDownloadUrl', fallback: undefined, text: enUS.app.noDownloadUrl },
  ])('$language $key → $text', ({ language, key, fallback, text }) => {
    browserLanguages([language]);
    const t = freshTranslator();
    expect(fallback === undefined ? t.t(key) : t.t(key, fallback)).toBe(text);
  });
});

type Table = Record<string, Record<string, string>>;

describe('text tables', () => {
  const zh = zhCN as unknown as Table;
  const en = enUS as unknown as Table;

  it('hold the same groups in the same order', () => {
    const groups = ['common', 'categories', 'settings', 'sourceManager', 'downloadManager', 'errors', 'app', 'sidebar'];
    expect(Object.keys(zh)).toEqual(groups);
    expect(Object.keys(en)).toEqual(groups);
  });

  it('give every English key a Chinese text, shared keys first and in the same order', () => {
    for (const group of Object.keys(en)) {
      const enKeys = Object.keys(en[group]);
      expect(Object.keys(zh[group]).slice(0, enKeys.length), group).toEqual(enKeys);
    }
  });

  it('hold plain, non-empty texts', () => {
    for (const table of [zh, en]) {
      for (const group of Object.values(table)) {
        for (const text of Object.values(group)) {
          expect(typeof text).toBe('string');
          expect(text.length).toBeGreaterThan(0);
          expect(text).not.toMatch(/{{|<\w/);
        }
      }
    }
  });

  it('answer the keys the page looks up without a default, in both languages', () => {
    for (const key of ['noDownloadUrl']) {
      expect(zh.app[key]).toBeTruthy();
      expect(en.app[key]).toBeTruthy();
    }
    for (const key of ['preparing', 'pausing', 'resuming']) {
      expect(zh.downloadManager[key]).toBeTruthy();
      expect(en.downloadManager[key]).toBeTruthy();
    }
  });
});
