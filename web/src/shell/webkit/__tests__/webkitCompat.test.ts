import { afterEach, describe, expect, it, vi } from 'vitest';
import {
  applyLinuxWebKitFixes,
  applyWebKitFixes,
  fixBackdropFilter,
  forceRepaint,
  getLinuxDistro,
  getMacOSVersion,
  getWebKitStyles,
  getWebKitVersion,
  initWebKitCompatibility,
  isLinux,
  isLinuxWebKit,
  isMac,
  isWebKit,
} from '../webkitCompat';

const AGENTS = {
  webView2: 'Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36 Edg/120.0.0.0',
  chromeLinux: 'Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0.0.0 Safari/537.36',
  webKitGtk: 'Mozilla/5.0 (X11; Ubuntu; Linux x86_64) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15',
  android: 'Mozilla/5.0 (Linux; Android 14) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/120.0 Mobile Safari/537.36',
  mac: 'Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 (KHTML, like Gecko) Version/17.0 Safari/605.1.15',
};

function asAgent(agent: string) {
  vi.spyOn(navigator, 'userAgent', 'get').mockReturnValue(agent);
}

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllEnvs();
  delete (window as { webkit?: unknown }).webkit;
});

describe('user-agent tests', () => {
  it.each([
    { agent: 'webView2', webKit: false, mac: false, linux: false, linuxWebKit: false },
    { agent: 'chromeLinux', webKit: true, mac: false, linux: true, linuxWebKit: false },
    { agent: 'webKitGtk', webKit: true, mac: false, linux: true, linuxWebKit: true },
    { agent: 'android', webKit: true, mac: false, linux: false, linuxWebKit: false },
    { agent: 'mac', webKit: false, mac: true, linux: false, linuxWebKit: false },
  ] as const)('$agent', ({ agent, webKit, mac, linux, linuxWebKit }) => {
    asAgent(AGENTS[agent]);
    expect([isWebKit(), isMac(), isLinux(), isLinuxWebKit()]).toEqual([webKit, mac, linux, linuxWebKit]);
  });

  it('counts a Mac agent as WebKit only with the WebKit message bridge or Safari with a webkit object', () => {
    asAgent(AGENTS.mac);
    expect(isWebKit()).toBe(false);
    (window as { webkit?: unknown }).webkit = {};
    expect(isWebKit()).toBe(true);
  });

  it('reads versions and the distribution from the agent', () => {
    asAgent(AGENTS.mac);
    expect(getMacOSVersion()).toBe(10.15);
    expect(getLinuxDistro()).toBeNull();
    asAgent(AGENTS.webKitGtk);
    expect(getWebKitVersion()).toBe('605.1.15');
    expect(getLinuxDistro()).toEqual({ name: 'Ubuntu', version: null });
    asAgent(AGENTS.android);
    expect(getLinuxDistro()).toBeNull();
  });
});

describe('on Windows', () => {
  it('changes nothing', () => {
    asAgent(AGENTS.webView2);
    const element = document.createElement('div');
    applyWebKitFixes(element);
    fixBackdropFilter(element);
    expect(element.getAttribute('style')).toBeNull();
    expect(getWebKitStyles()).toBe('');
    const listen = vi.spyOn(window, 'addEventListener');
    expect(initWebKitCompatibility()).toBeUndefined();
    expect(listen).not.toHaveBeenCalled();
  });
});

describe('on WebKitGTK', () => {
  it('forces a layer on an element without a transform of its own and leaves an own transform alone', () => {
    asAgent(AGENTS.webKitGtk);
    const plain = document.createElement('div');
    const turned = document.createElement('div');
    turned.style.transform = 'rotate(180deg)';
    document.body.append(plain, turned);
    applyWebKitFixes(plain);
    applyLinuxWebKitFixes(turned);
    expect(plain.style.transform).toBe('translateZ(0)');
    expect(turned.style.transform).toBe('rotate(180deg)');
    plain.remove();
    turned.remove();
  });

  it('repaints without hiding the element or changing its transform', async () => {
    const element = document.createElement('div');
    element.style.transform = 'translateX(4px)';
    element.style.display = 'flex';
    // Every style the element passes through on the way, not only the last one.
    const styles: string[] = [];
    const observer = new MutationObserver((records) =>
      records.forEach((record) => styles.push(record.oldValue ?? '')),
    );
    observer.observe(element, { attributeFilter: ['style'], attributeOldValue: true });
    forceRepaint(element);
    await Promise.resolve();
    observer.disconnect();
    expect(styles.length).toBeGreaterThan(0);
    expect(styles.filter((style) => !style.includes('display: flex'))).toEqual([]);
    expect(element.style.transform).toBe('translateX(4px)');
    expect(element.style.display).toBe('flex');
    expect(() => forceRepaint('.nothing-matches')).not.toThrow();
  });

  it('returns a clean-up that removes its listeners and watcher', () => {
    asAgent(AGENTS.webKitGtk);
    vi.spyOn(console, 'log').mockImplementation(() => {});
    const added = vi.spyOn(window, 'addEventListener');
    const removed = vi.spyOn(window, 'removeEventListener');
    const cleanup = initWebKitCompatibility({ selectors: ['body'] });
    expect(cleanup).toBeTypeOf('function');
    cleanup!();
    expect(removed.mock.calls.map(([type]) => type)).toEqual(added.mock.calls.map(([type]) => type));
  });

  it('touches nothing with the fixes switched off', () => {
    asAgent(AGENTS.webKitGtk);
    vi.stubEnv('VITE_WEBKIT_FIXES', 'off');
    const element = document.createElement('div');
    applyWebKitFixes(element);
    expect(element.getAttribute('style')).toBeNull();
    expect(getWebKitStyles()).toBe('');
    expect(initWebKitCompatibility()).toBeUndefined();
    expect(isWebKit()).toBe(true);
  });
});

describe('fixBackdropFilter on Apple WebKit', () => {
  it.each([
    { background: 'rgba(0, 0, 0, 0.5)', fixed: 'rgba(0, 0, 0, 0.6)' },
    { background: 'rgba(255, 255, 255, 0.9)', fixed: 'rgba(255, 255, 255, 0.95)' },
    { background: 'rgb(10, 20, 30)', fixed: 'rgba(10, 20, 30, 0.95)' },
  ])('$background → $fixed', ({ background, fixed }) => {
    asAgent(AGENTS.mac);
    (window as { webkit?: unknown }).webkit = { messageHandlers: {} };
    const element = document.createElement('div');
    vi.spyOn(window, 'getComputedStyle').mockReturnValue({
      getPropertyValue: (name: string) => (name === 'backdrop-filter' ? 'blur(10px)' : ''),
      backgroundColor: background,
    } as unknown as CSSStyleDeclaration);
    // The test document's style objects drop properties they do not know, such as backdrop-filter.
    const setProperty = vi.spyOn(element.style, 'setProperty');
    fixBackdropFilter(element);
    expect(setProperty.mock.calls).toEqual([
      ['backdrop-filter', 'none'],
      ['-webkit-backdrop-filter', 'none'],
      ['background-color', fixed],
    ]);
  });
});
