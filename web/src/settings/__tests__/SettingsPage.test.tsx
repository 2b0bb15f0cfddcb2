import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import '../../i18n/translator';
import { translator } from '../../i18n/translator';
import { installFakeBridge } from '../../platform/__tests__/fakeBridge';
import type { QuorinOsInfo } from '../../platform/bridge';
import SettingsPage from '../SettingsPage';

const OS: QuorinOsInfo = {
  platform: 'linux',
  version: '12',
  os_type: 'Linux',
  family: 'unix',
  arch: 'x86_64',
  exe_extension: '',
  eol: '\n',
};

type Handler = (args: Record<string, unknown>) => unknown;

function bridge(overrides: Record<string, Handler> = {}) {
  return installFakeBridge({
    'plugin:os|locale': () => 'zh-CN',
    get_download_directory: () => '/home/user/quorin',
    ...overrides,
  });
}

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((done) => (resolve = done));
  return { promise, resolve };
}

const props = {
  theme: 'light',
  language: 'en-US',
  viewMode: 'grid',
  backgroundImage: '',
  onBackgroundImageChange: () => {},
};

const card = (key: string) => screen.getByTestId(key).textContent;
const showSuccess = vi.fn();
const showError = vi.fn();

beforeEach(async () => {
  localStorage.clear();
  window.__QUORIN_OS__ = OS;
  window.showSuccess = showSuccess;
  window.showError = showError;
  showSuccess.mockReset();
  showError.mockReset();
  await translator.changeLanguage('en-US');
});
afterEach(() => {
  delete window.__QUORIN_OS__;
  delete window.showSuccess;
  delete window.showError;
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('the settings page', () => {
  it('shows five sections, the last never displayed, and sets its root variables for the theme', async () => {
    bridge();
    const view = render(<SettingsPage {...props} />);
    await waitFor(() => expect(card('download-directory')).toBe('/home/user/quorin'));
    const sections = screen.getByTestId('settings-page').querySelectorAll(':scope > section');
    expect(sections).toHaveLength(5);
    expect(getComputedStyle(screen.getByTestId('settings-version')).display).toBe('none');
    expect(screen.getByTestId('settings-version').textContent).toContain('v0.1.9');
    const root = (name: string) => document.documentElement.style.getPropertyValue(name);
    expect(root('--accent-color')).toBe('#0066CC');
    view.rerender(<SettingsPage {...props} theme="dark" />);
    expect([root('--section-bg-color'), root('--accent-color'), root('--border-color')]).toEqual(['#333', '#4dabf7', '#555']);
    view.unmount();
    expect(root('--section-bg-color')).toBe('#333');
  });

  it('reads the switch, then the system information, then the folder, each showing "检测中..." first', async () => {
    const fake = bridge();
    render(<SettingsPage {...props} />);
    expect(card('download-directory')).toBe('检测中...');
    expect(card('system-platform')).toBe('检测中...');
    await waitFor(() => expect(card('download-directory')).toBe('/home/user/quorin'));
    expect(fake.calls.map((call) => call.cmd)).toEqual(['plugin:os|locale', 'get_download_directory']);
    expect(['platform', 'arch', 'version', 'osType', 'locale'].map((key) => card(`system-${key}`))).toEqual([
      'linux',
      'x86_64',
      '12',
      'Linux',
      'zh-CN',
    ]);
  });
});

describe('appearance', () => {
  it('reports a new theme, view mode and language, and nothing for the theme in use', async () => {
    bridge();
    const onThemeChange = vi.fn();
    const onViewModeChange = vi.fn();
    const onLanguageChange = vi.fn();
    render(
      <SettingsPage
        {...props}
        onThemeChange={onThemeChange}
        onViewModeChange={onViewModeChange}
        onLanguageChange={onLanguageChange}
      />,
    );
    fireEvent.click(screen.getByTestId('theme-light'));
    fireEvent.click(screen.getByTestId('theme-dark'));
    expect(onThemeChange.mock.calls).toEqual([['dark']]);
    fireEvent.click(screen.getByTestId('view-grid'));
    fireEvent.click(screen.getByTestId('view-list'));
    expect(onViewModeChange.mock.calls).toEqual([['grid'], ['list']]);
    fireEvent.change(screen.getByTestId('language-select'), { target: { value: 'zh-CN' } });
    expect(onLanguageChange.mock.calls).toEqual([['zh-CN']]);
    await waitFor(() => expect(card('download-directory')).toBe('/home/user/quorin'));
  });

  it('shows the first language for one it does not offer, and changes nothing by itself', async () => {
    bridge();
    const onLanguageChange = vi.fn();
    render(<SettingsPage {...props} language="fr-FR" onLanguageChange={onLanguageChange} />);
    expect((screen.getByTestId('language-select') as HTMLSelectElement).selectedIndex).toBe(0);
    expect(onLanguageChange).not.toHaveBeenCalled();
    await waitFor(() => expect(card('download-directory')).toBe('/home/user/quorin'));
  });
});

describe('system information', () => {
  it.each([
    { name: 'no locale', os: OS, locale: () => null, shown: ['linux', 'x86_64', '12', 'Linux', '未知'] },
    { name: 'an empty version', os: { ...OS, version: '' }, locale: () => 'en-US', shown: ['linux', 'x86_64', '未知', 'Linux', 'en-US'] },
    { name: 'no placed facts', os: undefined, locale: () => 'en-US', shown: Array(5).fill('获取失败') },
    {
      name: 'a refused locale query',
      os: OS,
      locale: () => {
        throw 'Command plugin:os|locale not allowed by ACL';
      },
      shown: Array(5).fill('获取失败'),
    },
  ])('with $name shows $shown', async ({ os, locale, shown }) => {
    window.__QUORIN_OS__ = os;
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    bridge({ 'plugin:os|locale': locale });
    render(<SettingsPage {...props} />);
    const cards = () => ['platform', 'arch', 'version', 'osType', 'locale'].map((key) => card(`system-${key}`));
    await waitFor(() => expect(cards()).toEqual(shown));
    if (shown[0] === '获取失败') expect(error).toHaveBeenCalledWith('获取系统信息失败:', expect.anything());
    expect((screen.getByTestId('refresh-system-info') as HTMLButtonElement).disabled).toBe(false);
  });

  it('keeps the old values while a refresh runs, with the button busy', async () => {
    let pending = deferred<string>();
    bridge({ 'plugin:os|locale': () => pending.promise });
    render(<SettingsPage {...props} />);
    await act(async () => pending.resolve('zh-CN'));
    pending = deferred<string>();
    const refresh = screen.getByTestId('refresh-system-info') as HTMLButtonElement;
    fireEvent.click(refresh);
    expect(refresh.disabled).toBe(true);
    expect(refresh.textContent).toBe('Refreshing...');
    expect(card('system-locale')).toBe('zh-CN');
    await act(async () => pending.resolve('en-GB'));
    expect(card('system-locale')).toBe('en-GB');
    expect(refresh.textContent).toBe('Refresh System Info');
  });
});

describe('download folder', () => {
  it.each([
    { answer: () => '', shown: '未知' },
    {
      answer: () => {
        throw '无法获取配置目录';
      },
      shown: '获取失败',
    },
  ])('shows $shown for the answer $answer', async ({ answer, shown }) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    bridge({ get_download_directory: answer });
    render(<SettingsPage {...props} />);
    await waitFor(() => expect(card('download-directory')).toBe(shown));
    expect(showError).not.toHaveBeenCalled();
  });

  it('disables both buttons while it reads, with "加载中..." in every language', async () => {
    const folder = deferred<string>();
    bridge({ get_download_directory: () => folder.promise });
    render(<SettingsPage {...props} />);
    const choose = screen.getByTestId('choose-download-directory') as HTMLButtonElement;
    const refresh = screen.getByTestId('refresh-download-directory') as HTMLButtonElement;
    await waitFor(() => expect(choose.disabled).toBe(true));
    expect([choose.textContent, refresh.textContent, refresh.disabled]).toEqual(['加载中...', 'Refreshing...', true]);
    await act(async () => folder.resolve('/data'));
    expect([choose.textContent, refresh.textContent]).toEqual(['Select Download Directory', 'Refresh Download Directory']);
  });

  it.each([
    { name: 'a cancelled picker', picked: null, set: undefined, shown: '/home/user/quorin', success: false, error: undefined },
    { name: 'a chosen folder', picked: '/srv/my files', set: () => null, shown: '/srv/my files', success: true, error: undefined },
    {
      name: 'a folder the core refuses',
      picked: '/gone',
      set: () => {
        throw '指定的路径不存在';
      },
      shown: '/home/user/quorin',
      success: false,
      error: '设置下载目录失败: 指定的路径不存在',
    },
  ])('after $name shows $shown', async ({ picked, set, shown, success, error }) => {
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const fake = bridge({
      'plugin:dialog|open': () => picked,
      ...(set ? { set_download_directory: set } : {}),
    });
    render(<SettingsPage {...props} />);
    await waitFor(() => expect(card('download-directory')).toBe('/home/user/quorin'));
    fireEvent.click(screen.getByTestId('choose-download-directory'));
    await waitFor(() => expect(fake.calls.some((call) => call.cmd === 'plugin:dialog|open')).toBe(true));
    await act(async () => {});
    expect(fake.calls.find((call) => call.cmd === 'plugin:dialog|open')!.args).toEqual({
      options: { directory: true, multiple: false, title: '选择下载目录' },
    });
    const setCalls = fake.calls.filter((call) => call.cmd === 'set_download_directory');
    expect(setCalls.map((call) => call.args)).toEqual(picked === null ? [] : [{ path: picked }]);
    expect(card('download-directory')).toBe(shown);
    expect(showSuccess.mock.calls).toEqual(success ? [['下载目录设置成功！']] : []);
    expect(showError.mock.calls).toEqual(error ? [[error]] : []);
  });
});

describe('run-after-download switch', () => {
  it('shows the stored position and moves only once the new one is stored', async () => {
    bridge();
    localStorage.setItem('autoRunAfterDownload', 'true');
    render(<SettingsPage {...props} />);
    const toggle = screen.getByTestId('auto-run-switch') as HTMLInputElement;
    await waitFor(() => expect(toggle.checked).toBe(true));
    expect(screen.getByText('Enabled')).toBeTruthy();
    fireEvent.click(toggle);
    await waitFor(() => expect(toggle.checked).toBe(false));
    expect(localStorage.getItem('autoRunAfterDownload')).toBe('false');

    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(() => {
      throw new DOMException('full', 'QuotaExceededError');
    });
    const error = vi.spyOn(console, 'error').mockImplementation(() => {});
    fireEvent.click(toggle);
    await waitFor(() => expect(error).toHaveBeenCalledWith('保存自动运行设置失败:'));
    expect(toggle.checked).toBe(false);
    expect(screen.getByText('Disabled')).toBeTruthy();
  });
});

describe('on WebKit engines', () => {
  const WEBKITGTK = 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15';

  it('shows a waiting view for a frame, then the sections with the fixes on its container', async () => {
    vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue(WEBKITGTK);
    vi.spyOn(console, 'log').mockImplementation(() => {});
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame'] });
    bridge();
    const view = render(<SettingsPage {...props} />);
    expect(screen.queryByTestId('settings-page')).toBeNull();
    expect(document.querySelector('[data-settings-container]')!.textContent).toBe('加载设置...');
    await act(async () => vi.advanceTimersByTime(20));
    const container = screen.getByTestId('settings-page');
    expect(container.style.transform).toBe('translateZ(0)');
    expect(container.style.getPropertyValue('text-rendering')).toBe('optimizeLegibility');
    await act(async () => vi.advanceTimersByTime(200));
    expect(container.style.transform).toBe('translateZ(0)');
    view.unmount();
  });
});
