import { useEffect, useRef, useState } from 'react';
import { applyWebKitFixes, forceRepaint, initWebKitCompatibility, isWebKit } from '../../shell/webkit/webkitCompat';

const REPAINT_DELAY_MS = 100;

/**
 * On WebKit engines (WebKitGTK here) the page first shows a short waiting view and draws its
 * sections once that has been laid out, with the engine's rendering fixes on its container;
 * elsewhere it draws its sections at once and fixes nothing.
 */
export function useWebKitSettingsFixes() {
  const [webKit] = useState(isWebKit);
  const [laidOut, setLaidOut] = useState(!webKit);
  const containerRef = useRef<HTMLDivElement>(null);

  useEffect(() => {
    if (!isWebKit()) return undefined;
    const cleanup = initWebKitCompatibility({ autoRepaint: true, repaintDelay: REPAINT_DELAY_MS, settingsPageFix: true });
    const frame = requestAnimationFrame(() => setLaidOut(true));
    return () => {
      cancelAnimationFrame(frame);
      cleanup?.();
    };
  }, []);

  useEffect(() => {
    const container = containerRef.current;
    if (!webKit || !laidOut || !container) return undefined;
    applyWebKitFixes(container);
    const timer = window.setTimeout(() => forceRepaint(container), REPAINT_DELAY_MS);
    return () => window.clearTimeout(timer);
  }, [webKit, laidOut]);

  return { laidOut, containerRef };
}
