// Rendering fixes for single elements: each forces a compositing layer, font smoothing or a
// repaint where the WebKit engines leave blank or stale areas.
//
// The fixes never take an element's own look away: a layer-forcing transform or a containment is
// only set on an element that has none of its own (an inline transform beats every style rule,
// so it would freeze hover lifts and turning icons), and a repaint never hides the element (a
// hidden element drops the focus, its scroll positions and its running animations).
import { webKitFixesEnabled } from './fixesSwitch';
import {
  getIOSVersion,
  getLinuxDistro,
  getMacOSVersion,
  getWebKitVersion,
  isAppleWebKit,
  isLinuxWebKit,
  isMac,
  isWebKit,
} from './userAgent';

type Target = HTMLElement | null | undefined;

function set(element: HTMLElement, property: string, value: string): void {
  element.style.setProperty(property, value);
}

function setLayerTransform(element: HTMLElement): void {
  const own = getComputedStyle(element).transform;
  if (own && own !== 'none') return;
  set(element, 'transform', 'translateZ(0)');
  set(element, '-webkit-transform', 'translateZ(0)');
}

function setContainment(element: HTMLElement, value: string): void {
  const own = getComputedStyle(element).contain;
  if (own && own !== 'none') return;
  set(element, 'contain', value);
}

function setHiddenBackface(element: HTMLElement): void {
  set(element, 'backface-visibility', 'hidden');
  set(element, '-webkit-backface-visibility', 'hidden');
}

function setFontSmoothing(element: HTMLElement): void {
  set(element, '-webkit-font-smoothing', 'antialiased');
  set(element, '-moz-osx-font-smoothing', 'grayscale');
}

// An element positioned by its inline style gets a stacking level unless it has one of its own.
function liftPositioned(element: HTMLElement): void {
  const position = element.style.position;
  if (position !== 'fixed' && position !== 'absolute') return;
  if (element.style.zIndex || getComputedStyle(element).zIndex !== 'auto') return;
  set(element, 'z-index', '1');
}

/** Forces the engine to lay the element out again, without changing what it shows. */
export function forceRepaint(target: HTMLElement | string | null | undefined): void {
  const element = typeof target === 'string' ? document.querySelector<HTMLElement>(target) : target;
  if (!element) return;
  const previousTransform = element.style.transform;
  element.style.transform = 'translateZ(0)';
  void element.offsetHeight;
  element.style.transform = previousTransform;
  void element.offsetHeight;
}

export function applyWebKitFixes(element: Target): void {
  if (!element || !webKitFixesEnabled() || !isWebKit()) return;
  setLayerTransform(element);
  setHiddenBackface(element);
  set(element, 'perspective', '1000px');
  set(element, '-webkit-perspective', '1000px');
  set(element, 'will-change', 'transform, opacity');
  setContainment(element, 'layout style paint');
  if ((getIOSVersion() ?? 0) >= 13) set(element, 'isolation', 'isolate');
  if (isMac()) applyMacFixes(element);
  else if (isLinuxWebKit()) applyLinuxWebKitFixes(element);
}

export function applyMacFixes(element: Target): void {
  if (!element || !webKitFixesEnabled() || !isMac()) return;
  setLayerTransform(element);
  setHiddenBackface(element);
  setFontSmoothing(element);
  setContainment(element, 'layout style');
  set(element, 'will-change', 'auto');
  if ((getMacOSVersion() ?? 0) >= 10.15) {
    set(element, 'isolation', 'isolate');
    set(element, '-webkit-overflow-scrolling', 'touch');
  }
  liftPositioned(element);
}

const DISTRO_FIXES: Record<string, [string, string]> = {
  Ubuntu: ['-webkit-text-size-adjust', '100%'],
  Debian: ['-webkit-text-size-adjust', '100%'],
  Fedora: ['-webkit-tap-highlight-color', 'transparent'],
  RHEL: ['-webkit-tap-highlight-color', 'transparent'],
  CentOS: ['-webkit-tap-highlight-color', 'transparent'],
  Arch: ['-webkit-user-select', 'auto'],
};

export function applyLinuxWebKitFixes(element: Target): void {
  if (!element || !webKitFixesEnabled() || !isLinuxWebKit()) return;
  setLayerTransform(element);
  setHiddenBackface(element);
  setFontSmoothing(element);
  set(element, 'text-rendering', 'optimizeLegibility');
  setContainment(element, 'layout style');
  set(element, 'will-change', 'auto');
  if (parseFloat(getWebKitVersion() ?? '0') >= 2.3) {
    set(element, 'isolation', 'isolate');
    set(element, 'overflow-anchor', 'none');
  }
  const distroFix = DISTRO_FIXES[getLinuxDistro()?.name ?? ''];
  // A panel whose text is not selectable stays so.
  const keepsUnselectable = distroFix?.[0] === '-webkit-user-select' && getComputedStyle(element).userSelect === 'none';
  if (distroFix && !keepsUnselectable) set(element, ...distroFix);
  liftPositioned(element);
}

/**
 * The part of the Linux fixes that is safe on any element the page adds: text rendering only.
 * Layers, containment and stacking contexts on every element would cut dropdowns and lists
 * off at their neighbours and pin fixed overlays to their parents.
 */
export function applyLinuxTextRendering(element: Target): void {
  if (!element || !webKitFixesEnabled() || !isLinuxWebKit()) return;
  if (!element.style.getPropertyValue('text-rendering')) set(element, 'text-rendering', 'optimizeLegibility');
  if (!element.style.getPropertyValue('-webkit-font-smoothing')) setFontSmoothing(element);
}

function translucent(color: string): string {
  const match = color.match(/rgba?\(([^)]*)\)/);
  if (!match) return color;
  const parts = match[1].split(',').map((part) => part.trim());
  if (parts.length < 3) return color;
  const [red, green, blue, alpha] = parts;
  const nextAlpha = alpha === undefined ? 0.95 : Math.min(parseFloat(alpha) + 0.1, 0.95);
  return color.replace(match[0], `rgba(${red}, ${green}, ${blue}, ${Number(nextAlpha.toFixed(4))})`);
}

/** Apple WebKit draws backdrop filters unreliably: replace the blur by a denser background. */
export function fixBackdropFilter(element: Target): void {
  if (!element || !webKitFixesEnabled() || !isAppleWebKit()) return;
  const computed = getComputedStyle(element);
  const filter = computed.getPropertyValue('backdrop-filter') || 'none';
  const webkitFilter = computed.getPropertyValue('-webkit-backdrop-filter') || 'none';
  if (filter === 'none' && webkitFilter === 'none') return;
  set(element, 'backdrop-filter', 'none');
  set(element, '-webkit-backdrop-filter', 'none');
  const background = computed.backgroundColor;
  if (background && background !== 'rgba(0, 0, 0, 0)') set(element, 'background-color', translucent(background));
}
