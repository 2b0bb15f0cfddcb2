import type { CompatibilityOptions, Cleanup } from './compatibilityOptions';
import { applyLinuxTextRendering, applyLinuxWebKitFixes, forceRepaint } from './elementFixes';
import { webKitFixesEnabled } from './fixesSwitch';
import { isLinuxWebKit } from './userAgent';

export function initLinuxWebKitCompatibility(options: CompatibilityOptions = {}): Cleanup | undefined {
  if (!webKitFixesEnabled() || !isLinuxWebKit()) return undefined;
  console.log('Initializing Linux WebKitGTK compatibility fixes');
  const { autoRepaint = true, repaintDelay = 150 } = options;

  const observer = new MutationObserver((records) => {
    for (const record of records) {
      record.addedNodes.forEach((node) => {
        if (node instanceof HTMLElement) applyLinuxTextRendering(node);
      });
    }
  });
  observer.observe(document.body, { childList: true, subtree: true });

  document.body.style.setProperty('text-rendering', 'optimizeLegibility');
  document.body.style.setProperty('-webkit-font-smoothing', 'antialiased');
  document.documentElement.style.setProperty('scroll-behavior', 'smooth');
  document.querySelectorAll<HTMLElement>('body, #root, [data-app-container="true"]').forEach((element) => {
    applyLinuxWebKitFixes(element);
    if (autoRepaint) window.setTimeout(() => forceRepaint(element), repaintDelay);
  });

  return () => observer.disconnect();
}
