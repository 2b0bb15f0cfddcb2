// User-agent tests and rendering fixes for WebKit web views (Apple's and WebKitGTK). Under any
// other engine every test is false and every fix leaves the document alone.
import { DEFAULT_SELECTORS, type Cleanup, type CompatibilityOptions } from './compatibilityOptions';
import { applyWebKitFixes, forceRepaint } from './elementFixes';
import { webKitFixesEnabled } from './fixesSwitch';
import { initLinuxWebKitCompatibility } from './linuxStartup';
import { initMacCompatibility } from './macStartup';
import { isLinuxWebKit, isMac, isWebKit } from './userAgent';
import { whenShownOrResized } from './whenShownOrResized';

export * from './userAgent';
export * from './elementFixes';
export * from './styleFragments';
export { initLinuxWebKitCompatibility, initMacCompatibility, whenShownOrResized };
export type { Cleanup, CompatibilityOptions };

export function initWebKitCompatibility(options: CompatibilityOptions = {}): Cleanup | undefined {
  if (!webKitFixesEnabled() || !isWebKit()) return undefined;
  console.log('Initializing WebKit compatibility fixes for all platforms');
  const { autoRepaint = true, repaintDelay = 100, selectors = DEFAULT_SELECTORS } = options;

  const fixStep = () => {
    for (const selector of selectors) {
      document.querySelectorAll<HTMLElement>(selector).forEach((element) => {
        applyWebKitFixes(element);
        if (autoRepaint) window.setTimeout(() => forceRepaint(element), repaintDelay);
      });
    }
  };
  if (document.readyState === 'loading') document.addEventListener('DOMContentLoaded', fixStep, { once: true });
  else fixStep();

  const platformCleanup = isMac()
    ? initMacCompatibility(options)
    : isLinuxWebKit()
      ? initLinuxWebKitCompatibility(options)
      : undefined;

  const stopWatching = whenShownOrResized(fixStep);
  return () => {
    stopWatching();
    platformCleanup?.();
  };
}
