// The icon tile's background: the catalogue's `iconBgColor` when it is a CSS colour and nothing
// else. The value only ever reaches an inline style property, never a style sheet.

export const DEFAULT_ICON_BACKGROUND = '#e8e8ed';

const checked = new Map<string, boolean>();

function isCssColour(value: string): boolean {
  let known = checked.get(value);
  if (known === undefined) {
    const probe = document.createElement('span').style;
    probe.color = value;
    known = probe.color !== '';
    checked.set(value, known);
  }
  return known;
}

export function iconBackground(value: unknown): string {
  if (typeof value !== 'string') return DEFAULT_ICON_BACKGROUND;
  const colour = value.trim();
  if (colour === '' || colour.length > 64 || /[;{}<>\\]/.test(colour)) return DEFAULT_ICON_BACKGROUND;
  return isCssColour(colour) ? colour : DEFAULT_ICON_BACKGROUND;
}
