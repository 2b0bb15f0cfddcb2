import {
  SETTINGS_CONTAINER_SELECTORS,
  type Cleanup,
  type CompatibilityOptions,
} from './compatibilityOptions';
import { applyMacFixes, forceRepaint } from './elementFixes';
import { webKitFixesEnabled } from './fixesSwitch';
import { isMac } from './userAgent';

function important(element: HTMLElement, property: string, value: string): void {
  element.style.setProperty(property, value, 'important');
}

function keepVisible(element: HTMLElement): void {
  important(element, 'visibility', 'visible');
  important(element, 'opacity', '1');
}

function findSettingsContainer(): HTMLElement | null {
  for (const selector of SETTINGS_CONTAINER_SELECTORS) {
    const found = document.querySelector<HTMLElement>(selector);
    if (found) return found;
  }
  return null;
}

function matchesSettingsContainer(element: Element): boolean {
  return SETTINGS_CONTAINER_SELECTORS.some((selector) => element.matches(selector));
}

export function initMacCompatibility(options: CompatibilityOptions = {}): Cleanup | undefined {
  if (!webKitFixesEnabled() || !isMac()) return undefined;
  console.log('Initializing macOS compatibility fixes with enhanced white screen prevention');
  const { autoRepaint = true, repaintDelay: d = 150, settingsPageFix = true } = options;
  const later = (ms: number, step: () => void) => window.setTimeout(step, ms);
  const repaintAt = (element: HTMLElement, delays: number[]) => {
    if (autoRepaint) for (const ms of delays) later(ms, () => forceRepaint(element));
  };

  const rootStep = () => {
    const root = document.getElementById('root');
    if (root) {
      important(root, 'min-height', '100vh');
      keepVisible(root);
      Object.assign(root.style, { display: 'block', position: 'relative', zIndex: '1', isolation: 'isolate' });
      applyMacFixes(root);
      repaintAt(root, [d, 2 * d, 4 * d]);
    }
    const { body, documentElement } = document;
    keepVisible(body);
    Object.assign(body.style, { minHeight: '100vh', overflow: 'visible' });
    applyMacFixes(body);
    keepVisible(documentElement);
    documentElement.style.minHeight = '100vh';
    repaintAt(body, [d]);
    repaintAt(documentElement, [d]);
    for (const ms of [50, 150, 300]) later(ms, () => void (body.offsetHeight + (root?.offsetHeight ?? 0)));
  };

  const settingsStep = () => {
    if (!settingsPageFix) return;
    const container = findSettingsContainer();
    if (!container) return;
    console.log('Applying enhanced Settings page fixes for macOS');
    applyMacFixes(container);
    Object.assign(container.style, { minHeight: '100vh', overflow: 'visible' });
    keepVisible(container);
    Object.assign(container.style, {
      display: 'flex',
      position: 'relative',
      zIndex: '1',
      isolation: 'isolate',
      contain: 'layout style',
    });
    repaintAt(container, [d, 2 * d, 4 * d]);
    container.querySelectorAll<HTMLElement>('*').forEach((descendant) => {
      keepVisible(descendant);
      if (descendant.offsetHeight === 0 || descendant.offsetWidth === 0) {
        applyMacFixes(descendant);
        repaintAt(descendant, [d + 50]);
      }
    });
    later(d + 100, () => {
      if (container.offsetHeight !== 0) return;
      console.warn('Settings container has zero height, applying emergency fixes');
      Object.assign(container.style, { height: 'auto', minHeight: '100vh', display: 'flex', flexDirection: 'column' });
      forceRepaint(container);
      void (container.offsetHeight + document.body.offsetHeight);
    });
    later(d + 300, () => {
      const computed = getComputedStyle(container);
      if (computed.visibility !== 'hidden' && computed.opacity !== '0') return;
      console.warn('Settings container still hidden, applying final fixes');
      keepVisible(container);
      forceRepaint(container);
    });
  };

  // The settings step changes the style of the very elements the watcher follows; the records
  // that our own step produced are taken off the queue so that it does not answer itself.
  const runSettingsStep = () => {
    settingsStep();
    observer.takeRecords();
  };

  const observer = new MutationObserver((records) => {
    for (const record of records) {
      if (record.type === 'attributes') {
        if (record.target instanceof Element && matchesSettingsContainer(record.target)) later(50, runSettingsStep);
        continue;
      }
      record.addedNodes.forEach((node) => {
        if (!(node instanceof Element)) return;
        if (matchesSettingsContainer(node)) {
          console.log('Settings element detected, applying fixes');
        } else if (SETTINGS_CONTAINER_SELECTORS.some((selector) => node.querySelector(selector))) {
          console.log('Settings child elements detected, applying fixes');
        } else {
          return;
        }
        later(50, runSettingsStep);
        later(200, runSettingsStep);
      });
    }
  });
  observer.observe(document.body, { childList: true, subtree: true, attributes: true, attributeFilter: ['style', 'class'] });

  rootStep();
  runSettingsStep();

  const watchdog = window.setInterval(() => {
    const container = findSettingsContainer();
    if (!container) return;
    const computed = getComputedStyle(container);
    const broken =
      container.offsetHeight === 0 ||
      container.offsetWidth === 0 ||
      computed.visibility === 'hidden' ||
      computed.opacity === '0';
    if (!broken) return;
    console.log('Settings container visibility issue detected, applying emergency fixes');
    runSettingsStep();
  }, 2000);

  return () => {
    observer.disconnect();
    window.clearInterval(watchdog);
  };
}
