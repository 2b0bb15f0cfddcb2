// The settings page's preset backgrounds. The pictures are drawn in place as SVG data addresses,
// so the page shows them without reaching any outside host.

function svgAddress(svg: string): string {
  return `data:image/svg+xml;charset=utf-8,${encodeURIComponent(svg)}`;
}

const STARRY_SKY = svgAddress(
  `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1600 900"><defs><linearGradient id="s" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#0b1026"/><stop offset="1" stop-color="#2b3a67"/></linearGradient></defs><rect width="1600" height="900" fill="url(#s)"/><g fill="#fff">${Array.from(
    { length: 90 },
    (_, i) => `<circle cx="${(i * 397) % 1600}" cy="${(i * 211) % 620}" r="${1 + (i % 3) * 0.6}" opacity="${0.4 + (i % 5) * 0.12}"/>`,
  ).join('')}</g></svg>`,
);

const MOUNTAINS = svgAddress(
  `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1600 900"><defs><linearGradient id="m" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#f6d5b8"/><stop offset="1" stop-color="#9fb8d6"/></linearGradient></defs><rect width="1600" height="900" fill="url(#m)"/><path d="M0 620 260 360 470 560 720 300 1010 600 1240 380 1600 640V900H0z" fill="#5d7196"/><path d="M0 760 300 540 560 720 850 500 1130 740 1380 560 1600 720V900H0z" fill="#34425f"/></svg>`,
);

const LIGHTHOUSE = svgAddress(
  `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 1600 900"><defs><linearGradient id="l" x1="0" y1="0" x2="0" y2="1"><stop offset="0" stop-color="#1f4e79"/><stop offset="0.7" stop-color="#e8a87c"/><stop offset="1" stop-color="#1b3a57"/></linearGradient></defs><rect width="1600" height="900" fill="url(#l)"/><path d="M1080 700h120l-25-330h-70z" fill="#f2f2f2"/><path d="M1098 470h84l-4-50h-76z" fill="#c0392b"/><path d="M1095 370h90l-10-40h-70z" fill="#333"/><path d="M1140 350 700 250v200z" fill="#fff6c8" opacity="0.35"/><path d="M0 720h1600v180H0z" fill="#153049"/></svg>`,
);

export interface BackgroundPreset {
  id: string;
  label: string;
  url: string;
}

export const BACKGROUND_PRESETS: BackgroundPreset[] = [
  { id: 'none', label: '无背景', url: '' },
  { id: 'bg1', label: '星空', url: STARRY_SKY },
  { id: 'bg2', label: '山脉', url: MOUNTAINS },
  { id: 'bg3', label: '灯塔', url: LIGHTHOUSE },
];
