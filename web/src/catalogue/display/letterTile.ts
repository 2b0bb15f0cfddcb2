// The tile shown for an app whose icon is missing or does not load: the first character of the
// name over a plain background, drawn here as an SVG picture, so no outside service is asked.

/** The name's first code point, skipping blanks and unpaired surrogate halves; "?" for none. */
export function firstLetter(name: unknown): string {
  if (typeof name !== 'string') return '?';
  for (const character of name) {
    const code = character.codePointAt(0)!;
    const unpaired = code >= 0xd800 && code <= 0xdfff;
    if (!unpaired && character.trim() !== '') return character;
  }
  return '?';
}

const XML_ESCAPES: Record<string, string> = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&apos;' };

/** An 80 px square picture of the name's first letter, as a data address. */
export function letterTileImage(name: unknown): string {
  const letter = firstLetter(name).replace(/[&<>"']/g, (c) => XML_ESCAPES[c]);
  const svg =
    '<svg xmlns="http://www.w3.org/2000/svg" width="80" height="80" viewBox="0 0 80 80">' +
    '<rect width="80" height="80" fill="#c7c7cc"/>' +
    '<text x="40" y="40" dy="0.35em" text-anchor="middle" font-family="sans-serif" font-size="36" fill="#ffffff">' +
    `${letter}</text></svg>`;
  return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
}
