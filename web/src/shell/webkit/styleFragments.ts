// Style-template fragments for WebKit engines; empty everywhere else and when the fixes are off.
import { webKitFixesEnabled } from './fixesSwitch';
import { isLinuxWebKit, isMac, isWebKit } from './userAgent';

// A steady compositing layer with smoothed text, shared by the Apple and the Linux fragments.
const STEADY_LAYER = `
  -webkit-transform: translateZ(0);
  transform: translateZ(0);
  -webkit-backface-visibility: hidden;
  backface-visibility: hidden;
  -webkit-font-smoothing: antialiased;
  -moz-osx-font-smoothing: grayscale;
  contain: layout style;
  will-change: auto;
  overflow: visible;
  min-height: 100vh;
`;

export function getMacStyles(): string {
  if (!webKitFixesEnabled() || !isMac()) return '';
  return STEADY_LAYER;
}

export function getLinuxWebKitStyles(): string {
  if (!webKitFixesEnabled() || !isLinuxWebKit()) return '';
  return `${STEADY_LAYER}
    text-rendering: optimizeLegibility;
    scroll-behavior: smooth;
    overscroll-behavior: none;
  `;
}

export function getWebKitStyles(): string {
  if (!webKitFixesEnabled() || !isWebKit()) return '';
  return `
    -webkit-transform: translateZ(0);
    transform: translateZ(0);
    -webkit-backface-visibility: hidden;
    backface-visibility: hidden;
    -webkit-perspective: 1000px;
    perspective: 1000px;
    will-change: transform, opacity;
    contain: layout style paint;
    isolation: isolate;
    -webkit-font-smoothing: antialiased;
    -moz-osx-font-smoothing: grayscale;
    ${isMac() ? getMacStyles() : getLinuxWebKitStyles()}
  `;
}
