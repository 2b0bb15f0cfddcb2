import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { useAppearance } from '../useAppearance';

// jsdom loads no images: this stand-in settles each load when the test says so.
const pendingLoads: { src: string; image: FakeImage }[] = [];
class FakeImage {
  onload: (() => void) | null = null;
  onerror: ((error: unknown) => void) | null = null;
  set src(value: string) {
    pendingLoads.push({ src: value, image: this });
  }
}

function settle(src: string, ok: boolean) {
  for (const load of pendingLoads.filter((entry) => entry.src === src)) {
    if (ok) load.image.onload?.();
    else load.image.onerror?.(new Event('error'));
  }
}

const root = (name: string) => document.documentElement.style.getPropertyValue(name);

beforeEach(() => {
  localStorage.clear();
  pendingLoads.length = 0;
  vi.stubGlobal('Image', FakeImage);
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame'] });
});
afterEach(() => {
  vi.useRealTimers();
  vi.unstubAllGlobals();
  vi.restoreAllMocks();
});

describe('stored appearance', () => {
  it('starts from defaults, storing background and view mode but not theme or opacity', () => {
    const { result } = renderHook(() => useAppearance());
    expect(result.current).toMatchObject({ theme: 'light', backgroundImage: '', backgroundOpacity: 0.8, viewMode: 'grid' });
    expect(localStorage.getItem('backgroundImage')).toBe('');
    expect(localStorage.getItem('viewMode')).toBe('grid');
    expect(localStorage.getItem('theme')).toBeNull();
    expect(localStorage.getItem('backgroundOpacity')).toBeNull();
    expect(root('--app-bg-color')).toBe('#f5f5f7');
  });

  it.each([
    { stored: '0.35', opacity: 0.35 },
    { stored: 'abc', opacity: 0.8 },
    { stored: '7', opacity: 0.8 },
    { stored: '-1', opacity: 0.8 },
  ])('stored opacity "$stored" reads as $opacity', ({ stored, opacity }) => {
    localStorage.setItem('backgroundOpacity', stored);
    const { result } = renderHook(() => useAppearance());
    expect(result.current.backgroundOpacity).toBe(opacity);
  });

  it.each<{ stored: string; custom?: string; image: string }>([
    { stored: 'https://127.0.0.1/a.png', image: 'https://127.0.0.1/a.png' },
    { stored: 'data:image/png;base64,AAAA', image: 'data:image/png;base64,AAAA' },
    { stored: 'javascript:alert(1)', image: '' },
    { stored: 'file:///etc/passwd', image: '' },
    // The custom picture in use is stored once, under its own key; the background names that key.
    { stored: 'customBackgroundImage', custom: 'data:image/png;base64,AAAA', image: 'data:image/png;base64,AAAA' },
    { stored: 'customBackgroundImage', custom: 'https://127.0.0.1/c.png', image: 'https://127.0.0.1/c.png' },
    { stored: 'customBackgroundImage', image: '' },
    { stored: 'customBackgroundImage', custom: 'javascript:alert(1)', image: '' },
    // Both copies, as earlier versions stored them.
    { stored: 'data:image/png;base64,AAAA', custom: 'data:image/png;base64,AAAA', image: 'data:image/png;base64,AAAA' },
  ])('stored background "$stored" with custom picture "$custom" reads as "$image"', ({ stored, custom, image }) => {
    localStorage.setItem('backgroundImage', stored);
    if (custom !== undefined) localStorage.setItem('customBackgroundImage', custom);
    const { result } = renderHook(() => useAppearance());
    expect(result.current.backgroundImage).toBe(image);
    expect(localStorage.getItem('customBackgroundImage')).toBe(custom ?? null);
  });

  it('removes the root variables when taken down', () => {
    const { unmount } = renderHook(() => useAppearance());
    unmount();
    expect(root('--app-bg-color')).toBe('');
    expect(root('--app-bg-opacity')).toBe('');
  });
});

describe('handleThemeChange', () => {
  it('switches the colours at once, the state a frame later and stores 50 ms later', () => {
    const { result } = renderHook(() => useAppearance());
    act(() => result.current.handleThemeChange('dark'));
    expect(root('--app-bg-color')).toBe('#1d1d1f');
    expect(result.current.theme).toBe('light');
    act(() => vi.advanceTimersByTime(20));
    expect(result.current.theme).toBe('dark');
    expect(localStorage.getItem('theme')).toBeNull();
    act(() => vi.advanceTimersByTime(40));
    expect(localStorage.getItem('theme')).toBe('dark');
  });

  it.each([
    { choices: ['dark', 'light'], last: 'light' },
    { choices: ['dark', 'light', 'dark'], last: 'dark' },
  ])('ends on the last of $choices chosen within one frame', ({ choices, last }) => {
    const { result } = renderHook(() => useAppearance());
    act(() => {
      for (const choice of choices) result.current.handleThemeChange(choice);
    });
    act(() => vi.advanceTimersByTime(100));
    expect(result.current.theme).toBe(last);
    expect(root('--app-bg-color')).toBe(last === 'dark' ? '#1d1d1f' : '#f5f5f7');
    expect(localStorage.getItem('theme')).toBe(last);
  });

  it('stores a theme chosen just before it is taken down', () => {
    const { result, unmount } = renderHook(() => useAppearance());
    act(() => result.current.handleThemeChange('dark'));
    unmount();
    expect(localStorage.getItem('theme')).toBe('dark');
    act(() => vi.advanceTimersByTime(100));
    expect(localStorage.getItem('theme')).toBe('dark');
  });

  it('does nothing for the current theme', () => {
    const { result } = renderHook(() => useAppearance());
    act(() => result.current.handleThemeChange('light'));
    act(() => vi.advanceTimersByTime(100));
    expect(localStorage.getItem('theme')).toBeNull();
  });
});

describe('handleBackgroundChange', () => {
  it('applies a new image once it has loaded, and a failed one all the same', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    const { result } = renderHook(() => useAppearance());
    act(() => result.current.handleBackgroundChange('http://127.0.0.1/a.png', 0.8));
    expect(result.current.backgroundImage).toBe('');
    await act(async () => settle('http://127.0.0.1/a.png', true));
    expect(result.current.backgroundImage).toBe('http://127.0.0.1/a.png');
    act(() => result.current.handleBackgroundChange('http://127.0.0.1/broken.png'));
    await act(async () => settle('http://127.0.0.1/broken.png', false));
    expect(result.current.backgroundImage).toBe('http://127.0.0.1/broken.png');
    expect(localStorage.getItem('backgroundImage')).toBe('http://127.0.0.1/broken.png');
    expect(console.warn).toHaveBeenCalledWith('Failed to preload image: http://127.0.0.1/broken.png', expect.anything());
  });

  it('takes a new opacity for the current image and ignores one within 0.01', async () => {
    const { result } = renderHook(() => useAppearance());
    act(() => result.current.handleBackgroundChange('', 0.805));
    await act(async () => vi.advanceTimersByTime(20));
    expect(result.current.backgroundOpacity).toBe(0.8);
    expect(localStorage.getItem('backgroundOpacity')).toBeNull();
    act(() => result.current.handleBackgroundChange('', 0.35));
    await act(async () => vi.advanceTimersByTime(20));
    expect(result.current.backgroundOpacity).toBe(0.35);
    expect(localStorage.getItem('backgroundOpacity')).toBe('0.35');
    expect(root('--app-bg-opacity')).toBe('0.35');
  });
});

describe('a custom picture as the background', () => {
  it('is the background after a restart, also when it takes most of the storage', async () => {
    vi.spyOn(console, 'warn').mockImplementation(() => {});
    // The origin's storage holds 5 million characters (here as in the program's web view). A 3 MB
    // upload is about 4.2 million as a data URL, so it fits once, not twice. The same room, made
    // with a smaller picture beside other stored data (jsdom's address parser takes seconds over
    // millions of characters):
    const picture = `data:image/png;base64,${'A'.repeat(20_000)}`;
    localStorage.setItem('otherData', 'x'.repeat(5_000_000 - 1.5 * picture.length));
    localStorage.setItem('customBackgroundImage', picture);
    const { result, unmount } = renderHook(() => useAppearance());
    act(() => result.current.handleBackgroundChange(picture, 0.8));
    await act(async () => settle(picture, true));
    expect(result.current.backgroundImage).toBe(picture);
    unmount();

    const restarted = renderHook(() => useAppearance());
    expect(restarted.result.current.backgroundImage).toBe(picture);
    expect(console.warn).not.toHaveBeenCalled();
  });

  it('frees the second copy that earlier versions stored', () => {
    localStorage.setItem('backgroundImage', 'data:image/png;base64,AAAA');
    localStorage.setItem('customBackgroundImage', 'data:image/png;base64,AAAA');
    renderHook(() => useAppearance());
    expect(localStorage.getItem('backgroundImage')).toBe('customBackgroundImage');
  });

  it('stores a custom address, another background in full, and none as the empty text', async () => {
    localStorage.setItem('customBackgroundImage', 'http://127.0.0.1/custom.png');
    const { result } = renderHook(() => useAppearance());
    act(() => result.current.handleBackgroundChange('http://127.0.0.1/custom.png', 0.8));
    await act(async () => settle('http://127.0.0.1/custom.png', true));
    expect(localStorage.getItem('backgroundImage')).toBe('http://127.0.0.1/custom.png');
    act(() => result.current.handleBackgroundChange('http://127.0.0.1/a.png', 0.8));
    await act(async () => settle('http://127.0.0.1/a.png', true));
    expect(localStorage.getItem('backgroundImage')).toBe('http://127.0.0.1/a.png');
    act(() => result.current.handleBackgroundChange('', 0.8));
    await act(async () => vi.advanceTimersByTime(20));
    expect(localStorage.getItem('backgroundImage')).toBe('');
  });
});
