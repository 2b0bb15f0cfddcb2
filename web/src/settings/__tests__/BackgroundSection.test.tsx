import { act, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import '../../i18n/translator';
import { BACKGROUND_PRESETS } from '../../shared/backgroundPresets';
import { BackgroundSection } from '../components/BackgroundSection';

// jsdom decodes no pictures. This one decodes the text "WIDTHxHEIGHT" that a test file or
// address carries, and fails on "broken".
class FakeImage {
  onload: (() => void) | null = null;
  onerror: (() => void) | null = null;
  naturalWidth = 0;
  naturalHeight = 0;
  set src(value: string) {
    const text = value.startsWith('data:') ? atob(value.slice(value.indexOf(',') + 1)) : value;
    const size = text.match(/(\d+)x(\d+)/);
    setTimeout(() => {
      if (!size || text.includes('broken')) return this.onerror?.();
      this.naturalWidth = Number(size[1]);
      this.naturalHeight = Number(size[2]);
      this.onload?.();
    }, 0);
  }
}

class FailingReader {
  onload: (() => void) | null = null;
  onerror: (() => void) | null = null;
  error = new DOMException('gone', 'NotReadableError');
  readAsDataURL() {
    setTimeout(() => this.onerror?.(), 0);
  }
}

const showError = vi.fn();
const SVG_PRESET = BACKGROUND_PRESETS[1].url;

function renderSection(backgroundImage = '') {
  const onBackgroundImageChange = vi.fn();
  const view = render(
    <BackgroundSection theme="light" backgroundImage={backgroundImage} onBackgroundImageChange={onBackgroundImageChange} />,
  );
  const rerender = (image: string) =>
    view.rerender(<BackgroundSection theme="light" backgroundImage={image} onBackgroundImageChange={onBackgroundImageChange} />);
  return { onBackgroundImageChange, rerender };
}

const customTile = () => screen.getByTestId('background-custom');
const settle = () => act(() => vi.runAllTimersAsync());

function choose(file: File) {
  fireEvent.change(screen.getByTestId('background-file'), { target: { files: [file] } });
}

beforeEach(() => {
  localStorage.clear();
  showError.mockReset();
  window.showError = showError;
  vi.stubGlobal('Image', FakeImage);
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
});
afterEach(() => {
  delete window.showError;
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('uploading a picture', () => {
  it('puts a picture that fits the screen in use as read, after showing it loading', async () => {
    const { onBackgroundImageChange } = renderSection();
    choose(new File(['800x600'], 'small.png', { type: 'image/png' }));
    expect(customTile().textContent).toContain('加载中...');
    await settle();
    const stored = localStorage.getItem('customBackgroundImage');
    expect(stored).toBe(`data:image/png;base64,${btoa('800x600')}`);
    expect(onBackgroundImageChange).toHaveBeenCalledWith(stored, 0.8);
    expect(customTile().textContent).toMatch(/自定义图片$/);
    expect(screen.getByRole('button', { name: 'Remove Custom Background' })).toBeTruthy();
  });

  it.each([
    { name: 'a file that is no picture', file: () => new File(['800x600'], 'a.txt', { type: 'text/plain' }), error: '请上传图片文件' },
    {
      name: 'a picture over 3 MB',
      file: () => new File([new Uint8Array(3 * 1024 * 1024 + 1)], 'big.png', { type: 'image/png' }),
      error: '图片大小不能超过3MB',
    },
    { name: 'data that does not decode', file: () => new File(['broken'], 'x.png', { type: 'image/png' }), error: '图片加载失败，请尝试其他图片' },
  ])('refuses $name and stores nothing', async ({ file, error }) => {
    const { onBackgroundImageChange } = renderSection();
    choose(file());
    await settle();
    expect(showError).toHaveBeenCalledWith(error);
    expect(customTile().textContent).toBe('+上传图片');
    expect(localStorage.getItem('customBackgroundImage')).toBeNull();
    expect(onBackgroundImageChange).not.toHaveBeenCalled();
  });

  it('resets the tile and tells the user when the file cannot be read', async () => {
    vi.stubGlobal('FileReader', FailingReader);
    vi.spyOn(console, 'error').mockImplementation(() => {});
    const { onBackgroundImageChange } = renderSection();
    choose(new File(['800x600'], 'gone.png', { type: 'image/png' }));
    expect(customTile().textContent).toContain('加载中...');
    await settle();
    expect(showError).toHaveBeenCalledWith('图片读取失败，请重试');
    expect(customTile().textContent).toBe('+上传图片');
    expect(onBackgroundImageChange).not.toHaveBeenCalled();
  });

  it('reports a picture that storage has no room for and does not put it in use', async () => {
    const setItem = Storage.prototype.setItem;
    vi.spyOn(Storage.prototype, 'setItem').mockImplementation(function (this: Storage, key, value) {
      if (key === 'customBackgroundImage') throw new DOMException('full', 'QuotaExceededError');
      setItem.call(this, key, value);
    });
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { onBackgroundImageChange } = renderSection();
    choose(new File(['800x600'], 'small.png', { type: 'image/png' }));
    await settle();
    expect(showError).toHaveBeenCalledWith('图片太大，无法保存到本地，请选择更小的图片');
    expect(customTile().textContent).toBe('+上传图片');
    expect(onBackgroundImageChange).not.toHaveBeenCalled();
  });
});

describe('a picture by address', () => {
  const load = async (text: string) => {
    fireEvent.change(screen.getByTestId('background-url'), { target: { value: text } });
    fireEvent.click(screen.getByRole('button', { name: 'Load' }));
    await settle();
  };

  it.each([
    { text: '', error: '请输入图片URL' },
    { text: '   ', error: '请输入图片URL' },
    { text: 'not an address', error: '请输入有效的URL地址' },
    { text: 'javascript:alert("1x1")', error: '请输入有效的URL地址' },
    { text: 'data:text/html,1x1', error: '请输入有效的URL地址' },
    { text: 'file:///tmp/1x1.png', error: '请输入有效的URL地址' },
    { text: 'https://127.0.0.1/broken-1x1.png', error: '无法加载图片，请检查URL是否正确' },
  ])('refuses "$text": $error, keeping the field', async ({ text, error }) => {
    const { onBackgroundImageChange } = renderSection();
    await load(text);
    expect(showError).toHaveBeenCalledWith(error);
    expect((screen.getByTestId('background-url') as HTMLInputElement).value).toBe(text);
    expect(localStorage.getItem('customBackgroundImage')).toBeNull();
    expect(onBackgroundImageChange).not.toHaveBeenCalled();
  });

  it('takes an address that loads, and clears the field', async () => {
    const { onBackgroundImageChange } = renderSection();
    await load(' https://127.0.0.1/640x480.png ');
    expect(localStorage.getItem('customBackgroundImage')).toBe('https://127.0.0.1/640x480.png');
    expect(onBackgroundImageChange).toHaveBeenCalledWith('https://127.0.0.1/640x480.png', 0.8);
    expect((screen.getByTestId('background-url') as HTMLInputElement).value).toBe('');
  });
});

describe('tiles, removal and opacity', () => {
  it('marks the tile in use and chooses with the current opacity', () => {
    localStorage.setItem('backgroundOpacity', '0.35');
    const { onBackgroundImageChange } = renderSection(SVG_PRESET);
    expect(screen.getByTestId('background-bg1').getAttribute('aria-pressed')).toBe('true');
    expect(screen.getByTestId('background-none').getAttribute('aria-pressed')).toBe('false');
    fireEvent.click(screen.getByTestId('background-none'));
    expect(onBackgroundImageChange).toHaveBeenCalledWith('', 0.35);
    expect(document.querySelector('.slider-percent')!.textContent).toBe('35%');
  });

  it.each([
    { inUse: 'custom', afterwards: [['', 0.8]] },
    { inUse: 'preset', afterwards: [] },
  ])('removing the custom picture while the $inUse is in use calls $afterwards', ({ inUse, afterwards }) => {
    localStorage.setItem('customBackgroundImage', 'https://127.0.0.1/640x480.png');
    const { onBackgroundImageChange } = renderSection(inUse === 'custom' ? 'https://127.0.0.1/640x480.png' : SVG_PRESET);
    expect(customTile().getAttribute('aria-pressed')).toBe(String(inUse === 'custom'));
    fireEvent.click(screen.getByRole('button', { name: 'Remove Custom Background' }));
    expect(onBackgroundImageChange.mock.calls).toEqual(afterwards);
    expect(localStorage.getItem('customBackgroundImage')).toBeNull();
    expect(customTile().textContent).toBe('+上传图片');
  });

  it('ignores a stored custom picture that is no picture address', () => {
    localStorage.setItem('customBackgroundImage', 'javascript:alert(1)');
    renderSection();
    expect(customTile().textContent).toBe('+上传图片');
    expect(customTile().style.backgroundImage).toBe('');
  });

  it('shows the opacity only while a picture is in use', () => {
    const { rerender } = renderSection('');
    expect(screen.queryByTestId('opacity-slider')).toBeNull();
    rerender(SVG_PRESET);
    expect(screen.getByTestId('opacity-slider')).toBeTruthy();
  });

  it.each([
    { stored: '0.35', shown: '35%' },
    { stored: 'abc', shown: '80%' },
    { stored: '7', shown: '80%' },
    { stored: null, shown: '80%' },
  ])('starts the slider from the stored opacity $stored', ({ stored, shown }) => {
    if (stored !== null) localStorage.setItem('backgroundOpacity', stored);
    renderSection(SVG_PRESET);
    expect(document.querySelector('.slider-percent')!.textContent).toBe(shown);
  });

  it('stores a settled opacity before telling the shell, and ignores one within 0.01', () => {
    const { onBackgroundImageChange } = renderSection(SVG_PRESET);
    const slider = screen.getByTestId('opacity-slider');
    fireEvent.change(slider, { target: { value: '0.5' } });
    fireEvent.mouseUp(slider);
    expect(localStorage.getItem('backgroundOpacity')).toBe('0.5');
    expect(onBackgroundImageChange.mock.calls).toEqual([[SVG_PRESET, 0.5]]);
    fireEvent.mouseUp(slider);
    expect(onBackgroundImageChange).toHaveBeenCalledTimes(1);
  });
});
