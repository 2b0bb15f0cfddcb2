// The opacity shown while the slider moves, before the shell is told. The shell's outer layout box
// sets `--app-bg-opacity` on itself from its own state, which beats the document root's value for
// the veil, so the preview is written on that box too. The box's value is the shell's again as
// soon as the shell's opacity changes.

const LAYOUT_BOX = '[data-app-container="true"]';

export function previewBackgroundOpacity(opacity: number): void {
  const value = String(opacity);
  document.documentElement.style.setProperty('--app-bg-opacity', value);
  document.querySelector<HTMLElement>(LAYOUT_BOX)?.style.setProperty('--app-bg-opacity', value);
}
