// Colour helpers shared by the panels that lie over the background image.
export type Theme = 'light' | 'dark';

/** The opacity that the panels use: 0.8 when none (or 0) is given. */
export function panelOpacity(backgroundOpacity: number | undefined): number {
  return backgroundOpacity || 0.8;
}

/** Border alpha over an image: a little denser than the fill, at most opaque. */
export function borderAlpha(opacity: number): number {
  return Math.min(opacity + 0.1, 1);
}

export function isDark(theme: string | undefined): boolean {
  return theme === 'dark';
}
