import type { Cleanup } from './compatibilityOptions';

/**
 * Runs `step` again shortly after the document becomes visible and after each resize of the
 * window, when WebKit may leave stale areas; the clean-up removes both listeners.
 */
export function whenShownOrResized(step: () => void): Cleanup {
  const onVisibilityChange = () => {
    if (document.visibilityState === 'visible') window.setTimeout(step, 50);
  };
  const onResize = () => window.setTimeout(step, 100);
  document.addEventListener('visibilitychange', onVisibilityChange);
  window.addEventListener('resize', onResize);
  return () => {
    document.removeEventListener('visibilitychange', onVisibilityChange);
    window.removeEventListener('resize', onResize);
  };
}
