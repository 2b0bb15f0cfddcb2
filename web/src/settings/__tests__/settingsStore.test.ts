import { afterEach, describe, expect, it, vi } from 'vitest';
import { getAutoRunAfterDownload, getSetting, saveSetting, setAutoRunAfterDownload } from '../settingsStore';

afterEach(() => {
  localStorage.clear();
  vi.restoreAllMocks();
});

describe('the run-after-download switch as stored', () => {
  it.each([
    { stored: null, on: false, logged: false },
    { stored: 'true', on: true, logged: false },
    { stored: 'false', on: false, logged: false },
    { stored: 'null', on: false, logged: false },
    { stored: '1', on: false, logged: false },
    { stored: '"true"', on: false, logged: false },
    { stored: '{oops', on: false, logged: true },
    { stored: '', on: false, logged: true },
  ])('stored $stored reads as on: $on', async ({ stored, on, logged }) => {
    if (stored !== null) localStorage.setItem('autoRunAfterDownload', stored);
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(await getAutoRunAfterDownload()).toBe(on);
    if (logged) expect(error).toHaveBeenCalledWith('获取设置失败: autoRunAfterDownload', expect.any(SyntaxError));
    else expect(error).not.toHaveBeenCalled();
  });

  it('is stored as JSON text and read back', async () => {
    expect(await setAutoRunAfterDownload(true)).toBe(true);
    expect(localStorage.getItem('autoRunAfterDownload')).toBe('true');
    expect(await getAutoRunAfterDownload()).toBe(true);
  });
});

describe('settings helpers never throw', () => {
  it('reads the default when storage cannot be read', () => {
    vi.spyOn(Storage.prototype, 'getItem').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(getSetting('any', 'fallback')).toBe('fallback');
    expect(error).toHaveBeenCalledWith('获取设置失败: any', expect.any(DOMException));
  });

  it('answers false and keeps the stored value when a write is refused', async () => {
    localStorage.setItem('autoRunAfterDownload', 'false');
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    expect(await setAutoRunAfterDownload(true)).toBe(false);
    expect(saveSetting('other', { a: 1 })).toBe(false);
    expect(localStorage.getItem('autoRunAfterDownload')).toBe('false');
    expect(error).toHaveBeenCalledWith('保存设置失败: autoRunAfterDownload', expect.any(DOMException));
  });
});
