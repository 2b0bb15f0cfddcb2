import { borderAlpha, isDark } from '../../shared/panelColors';

/** The bar's bottom border, also the border of the search box and of its list. */
export function headerLine(theme: string, hasImage: boolean, op: number): string {
  if (!hasImage) return isDark(theme) ? '#3a3a3d' : '#e8e8ed';
  const alpha = borderAlpha(op);
  return isDark(theme) ? `rgba(58, 58, 61, ${alpha})` : `rgba(232, 232, 237, ${alpha})`;
}

/** The background of the bar and of the list. */
export function headerFill(theme: string, hasImage: boolean, op: number): string {
  if (!hasImage) return isDark(theme) ? '#2a2a2d' : '#ffffff';
  return isDark(theme) ? `rgba(42, 42, 45, ${op})` : `rgba(255, 255, 255, ${op})`;
}
