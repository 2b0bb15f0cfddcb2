// The pictures of the icon resolver, drawn here as small SVG tiles and shipped with the page as
// data addresses, so an app's icon shows without any outside host, offline too. A picture for a
// well-known app is its initials on a colour of its own; a picture for a keyword or a category
// is a plain line drawing of what the word names.

const tile = (background: string, body: string) =>
  `<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 64 64'>` +
  `<rect width='64' height='64' rx='14' fill='${background}'/>${body}</svg>`;

// Only the characters that end or break an address inside an attribute are escaped: the
// markup uses single quotes, so the address stays short enough to store with every app.
const dataAddress = (svg: string) =>
  `data:image/svg+xml,${svg.replace(/[<>#%"\n]/g, (c) => encodeURIComponent(c))}`;

const LETTER_SIZES = [0, 34, 28, 22];

/** Initials (one to three letters) on a coloured tile. */
function letters(background: string, text: string, color = '#fff'): string {
  const size = LETTER_SIZES[Math.min(text.length, 3)];
  return dataAddress(
    tile(
      background,
      `<text x='32' y='32' dy='.35em' text-anchor='middle' font-family='Arial,Helvetica,sans-serif' ` +
        `font-weight='700' font-size='${size}' fill='${color}'>${text}</text>`,
    ),
  );
}

/** White strokes (and, where given, white dots) on a coloured tile. */
function drawing(background: string, strokes: string, dots = ''): string {
  return dataAddress(
    tile(
      background,
      `<g fill='none' stroke='#fff' stroke-width='4' stroke-linecap='round' stroke-linejoin='round'>${strokes}</g>` +
        (dots ? `<g fill='#fff'>${dots}</g>` : ''),
    ),
  );
}

const path = (d: string) => `<path d='${d}'/>`;
const circle = (cx: number, cy: number, r: number) => `<circle cx='${cx}' cy='${cy}' r='${r}'/>`;
const rect = (x: number, y: number, w: number, h: number, r = 3) =>
  `<rect x='${x}' y='${y}' width='${w}' height='${h}' rx='${r}'/>`;

const SHIELD = 'M32 13l16 6v11c0 10-7 17-16 21-9-4-16-11-16-21V19z';

/** Pictures of keywords and categories. */
export const drawings = {
  chat: drawing('#34c759', path('M16 18h32a4 4 0 0 1 4 4v16a4 4 0 0 1-4 4H30l-10 8v-8h-4a4 4 0 0 1-4-4V22a4 4 0 0 1 4-4z')),
  music: drawing('#ff2d55', path('M26 44V18l20-5v27') + circle(21, 44, 5) + circle(41, 40, 5)),
  video: drawing('#ff3b30', rect(12, 20, 28, 24) + path('M40 29l12-7v20l-12-7z')),
  movie: drawing('#5856d6', rect(12, 28, 40, 22) + path('M12 28l36-10 2 7M22 25l4 3M34 22l4 3')),
  image: drawing('#32ade6', rect(12, 16, 40, 32) + path('M12 42l12-12 9 9 6-6 13 13'), circle(42, 25, 4)),
  editor: drawing('#af52de', path('M18 46l3-11 22-22 8 8-22 22zM39 17l8 8')),
  text: drawing('#8e8e93', path('M18 18h28M32 18v30M26 48h12')),
  code: drawing('#1c1c1e', path('M24 22L14 32l10 10M40 22l10 10-10 10M36 17l-8 30')),
  browser: drawing(
    '#007aff',
    circle(32, 32, 17) + path('M15 32h34M32 15c-7 6-7 28 0 34M32 15c7 6 7 28 0 34'),
  ),
  download: drawing('#0a84ff', path('M32 14v24M21 28l11 11 11-11M16 48h32')),
  system: drawing('#636366', rect(12, 14, 40, 26) + path('M24 50h16M32 40v10')),
  tool: drawing('#ff9500', path('M41 13a10 10 0 0 0-9 14L14 45l5 5 18-18a10 10 0 0 0 14-9l-6 6-6-2-2-6z')),
  box: drawing('#30b0c7', path('M32 12l18 10v20L32 52 14 42V22zM14 22l18 10 18-10M32 32v20')),
  game: drawing('#ff6482', rect(10, 22, 44, 22, 11) + path('M21 29v8M17 33h8'), circle(40, 30, 2.5) + circle(46, 36, 2.5)),
  security: drawing('#248a3d', path(SHIELD) + path('M25 32l5 5 10-10')),
  antivirus: drawing('#d70015', path(SHIELD) + path('M32 24v16M24 32h16')),
  backup: drawing('#5ac8fa', path('M48 32a16 16 0 1 1-5-11.5M48 14v9h-9M32 24v9l6 4')),
  mail: drawing('#0071e3', rect(12, 18, 40, 28) + path('M13 20l19 14 19-14')),
  calendar: drawing('#ff453a', rect(12, 16, 40, 34) + path('M12 27h40M23 12v8M41 12v8'), circle(23, 37, 3) + circle(32, 37, 3)),
  note: drawing('#ffcc00', path('M18 13h28v26L35 51H18zM35 51V39h11M24 23h16M24 31h10')),
  ai: drawing('#7d5fff', path('M30 12l4 14 14 4-14 4-4 14-4-14-14-4 14-4z'), circle(47, 16, 3) + circle(46, 47, 2.5)),
  meeting: drawing(
    '#0a7aff',
    circle(23, 25, 6) + circle(41, 25, 6) + path('M11 49c0-8 5-13 12-13s12 5 12 13M29 49c0-8 5-13 12-13s12 5 12 13'),
  ),
  vpn: drawing('#2c2c2e', rect(17, 29, 30, 21) + path('M23 29v-6a9 9 0 0 1 18 0v6M32 37v6')),
  remote: drawing('#64d2ff', rect(9, 13, 26, 18) + rect(29, 33, 26, 18) + path('M40 17h8v8M24 47h-8v-8')),
  network: drawing('#00c7be', path('M32 22v9M32 31L19 42M32 31l13 11'), circle(32, 17, 6) + circle(17, 46, 6) + circle(47, 46, 6)),
  social: drawing('#ff375f', path('M32 49L16 33a9.5 9.5 0 0 1 16-11 9.5 9.5 0 0 1 16 11z')),
  games: drawing('#bf5af2', rect(14, 14, 36, 36, 7), circle(24, 24, 3.5) + circle(32, 32, 3.5) + circle(40, 40, 3.5)),
  productivity: drawing('#34aadc', path('M15 21l5 5 9-9M35 21h14M15 39l5 5 9-9M35 39h14')),
  development: drawing(
    '#3a3a3c',
    path('M25 14c-7 0-6 5-6 9s-1 9-5 9c4 0 5 5 5 9s-1 9 6 9M39 14c7 0 6 5 6 9s1 9 5 9c-4 0-5 5-5 9s1 9-6 9'),
  ),
  education: drawing('#0040dd', path('M8 26l24-11 24 11-24 11zM19 31v10c0 5 26 5 26 0V31M56 26v13')),
  entertainment: drawing('#ff9f0a', path('M32 12l6 13 14 1-11 9 4 14-13-8-13 8 4-14-11-9 14-1z')),
  aiModels: drawing(
    '#6e5ce6',
    rect(20, 20, 24, 24) + path('M26 12v8M38 12v8M26 44v8M38 44v8M12 26h8M12 38h8M44 26h8M44 38h8'),
    circle(32, 32, 4),
  ),
  apps: drawing('#8e8e93', rect(14, 14, 15, 15) + rect(35, 14, 15, 15) + rect(14, 35, 15, 15) + rect(35, 35, 15, 15)),
};

/** Pictures of well-known apps: initials on a colour. */
export const badges = {
  vscode: letters('#0078d4', 'VS'),
  visualStudio: letters('#68217a', 'VS'),
  github: letters('#24292f', 'GH'),
  git: letters('#f05133', 'git'),
  node: letters('#3c873a', 'N'),
  npm: letters('#cb3837', 'npm'),
  react: letters('#20232a', 'R', '#61dafb'),
  vue: letters('#42b883', 'V', '#35495e'),
  javascript: letters('#f7df1e', 'JS', '#000'),
  python: letters('#3776ab', 'Py', '#ffd43b'),
  java: letters('#e76f00', 'J'),
  spotify: letters('#1db954', 'S', '#000'),
  netflix: letters('#141414', 'N', '#e50914'),
  youtube: letters('#ff0000', 'YT'),
  office: letters('#d83b01', 'O'),
  word: letters('#2b579a', 'W'),
  excel: letters('#217346', 'X'),
  powerpoint: letters('#b7472a', 'P'),
  adobe: letters('#00005b', 'Ae', '#d291ff'),
  photoshop: letters('#001e36', 'Ps', '#31a8ff'),
  illustrator: letters('#330000', 'Ai', '#ff9a00'),
  premiere: letters('#2a0634', 'Pr', '#e77cff'),
  chrome: letters('#4285f4', 'C'),
  safari: letters('#006cff', 'S'),
  edge: letters('#0c59a4', 'E', '#50e6ff'),
  opera: letters('#ff1b2d', 'O'),
  zoom: letters('#2d8cff', 'Z'),
  slack: letters('#4a154b', 'S', '#ecb22e'),
  teams: letters('#5059c9', 'T'),
  discord: letters('#5865f2', 'D'),
  whatsapp: letters('#25d366', 'W', '#075e54'),
  telegram: letters('#229ed9', 'T'),
  messenger: letters('#0084ff', 'M'),
  steam: letters('#171a21', 'St', '#66c0f4'),
  epic: letters('#2a2a2a', 'E'),
  minecraft: letters('#62b47a', 'M', '#3b2a1a'),
  roblox: letters('#393b3d', 'R'),
  fortnite: letters('#8c3fd8', 'F', '#ffe14d'),
  gpt: letters('#10a37f', 'GPT'),
  llama: letters('#0467df', 'L'),
  stableDiffusion: letters('#7c3aed', 'SD'),
  midjourney: letters('#111111', 'MJ'),
  copilot: letters('#6e40c9', 'Co'),
};
