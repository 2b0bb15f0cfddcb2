// Catalogue pictures in the real program (WebKitGTK through WebKitWebDriver, the catalogue served
// by our loopback test server as the default catalogue). For each case:
//   - ordinary icons (SVG and PNG, as data addresses and over http): the time from the catalogue
//     drawn until every ordinary icon is shown (goal ≤ 2,000 ms), alone and with a hostile SVG
//     among them (one that draws for minutes, one that crashes its decoder);
//   - 300 apps, each with its own icon at the bound (a 4096 px PNG), the catalogue scrolled to its
//     end a window at a time: the resident memory at its highest of the web process (goal
//     ≤ 1 GiB) and of the core with its picture decoders (goal ≤ 1 GiB).
//   dbus-run-session -- xvfb-run -a node bench/catalogue/pictures.mjs [runs] [case words...]
// (bench/catalogue-views.sh runs it so). QUORIN_E2E_BINARY names another program to measure.
import { readFileSync } from 'node:fs';

import { serveCatalogue } from '../../tests/e2e/support/catalogueServer.js';
import { crashingSvg, dataAddress, endlessSvg, plainPng, smallSvg } from '../../tests/e2e/support/pictures.js';
import { Program, sleep } from '../../tests/e2e/support/program.js';
import { isWebProcess, residentMiB } from './processes.mjs';

const runs = Number(process.argv[2] ?? 1);
const only = process.argv.slice(3);
const LIMIT_MS = 30000;

const app = (id, icon) => ({
  id,
  name: `应用 ${id}`,
  description: '一个普通的应用。',
  developer: '澜岳工作室',
  price: 0,
  downloadUrl: 'http://127.0.0.1:9/files/app.exe',
  icon,
});

// 17 ordinary icons: SVG and PNG, each as a data address and over http, each an address of its own.
function ordinaryIcons() {
  const apps = [];
  const files = {};
  for (let i = 0; i < 17; i++) {
    const svg = i % 2 === 0;
    const overHttp = i % 4 >= 2;
    const bytes = svg ? smallSvg.replace('#34c759', `#34c7${(10 + i).toString(16).padStart(2, '0')}`) : plainPng(48 + i);
    const path = `icons/plain-${i}.${svg ? 'svg' : 'png'}`;
    if (overHttp) files[path] = bytes;
    apps.push(app(`plain-${i}`, overHttp ? `{{origin}}/${path}` : dataAddress(svg ? 'image/svg+xml' : 'image/png', bytes)));
  }
  return { apps, files, ordinary: apps.map((a) => a.name) };
}

function withHostile(icon, files = {}) {
  const plain = ordinaryIcons();
  return { ...plain, apps: [app('hostile', icon), ...plain.apps], files: { ...plain.files, ...files } };
}

const CASES = {
  '17 ordinary icons': () => ({ ...ordinaryIcons(), measure: 'shown' }),
  '17 ordinary icons and an SVG that draws for minutes': () => ({
    ...withHostile('{{origin}}/icons/endless.svg', { 'icons/endless.svg': endlessSvg }),
    measure: 'shown',
  }),
  '17 ordinary icons and an SVG that crashes its decoder': () => ({
    ...withHostile(dataAddress('image/svg+xml', crashingSvg)),
    measure: 'shown',
  }),
  '300 apps, each with its own 4096 px PNG icon, scrolled': () => {
    const png = plainPng(4096);
    const apps = Array.from({ length: 300 }, (_, i) => app(`big-${i}`, `{{origin}}/icons/big-${i}.png`));
    const files = Object.fromEntries(apps.map((_, i) => [`icons/big-${i}.png`, png]));
    return { apps, files, measure: 'scrolled' };
  },
};

// Resident MiB now: the web processes, and the core with its picture decoders.
const memory = (program) => ({
  web: residentMiB(program, isWebProcess),
  core: residentMiB(program, (comm) => comm === 'quorin' || comm.startsWith('quorin-picture')),
});

const CARDS = `return document.querySelectorAll('[data-testid="app-card"]').length`;
// The names of the cards whose icon is decoded.
const SHOWN_ICONS = `return [...document.querySelectorAll('[data-testid="app-card"]')]
  .filter((card) => { const img = card.querySelector('[data-testid="icon-tile"] img'); return img && img.complete && img.naturalWidth > 0; })
  .map((card) => card.querySelector('.app-name').textContent)`;

async function until(program, script, done, limitMs = LIMIT_MS) {
  const end = Date.now() + limitMs;
  for (;;) {
    const answer = await program.driver.executeScript(script);
    if (done(answer)) return { answer, at: Date.now() };
    if (Date.now() > end) return { answer, at: Date.now(), timedOut: true };
    await sleep(20);
  }
}

async function iconsShown(program, { apps, ordinary }) {
  const drawn = await until(program, CARDS, (count) => count === apps.length);
  const first = await until(program, SHOWN_ICONS, (names) => names.length > 0);
  const shown = await until(program, SHOWN_ICONS, (names) => ordinary.every((name) => names.includes(name)));
  const missing = ordinary.filter((name) => !shown.answer.includes(name));
  const firstIconMs = first.at - drawn.at;
  if (shown.timedOut) return { iconsShownMs: `${missing.length} of ${ordinary.length} not shown after ${LIMIT_MS} ms`, firstIconMs };
  return { iconsShownMs: shown.at - drawn.at, firstIconMs };
}

async function scrolled(program, { apps }) {
  await until(program, CARDS, (count) => count === apps.length);
  const started = Date.now();
  for (;;) {
    const end = await program.driver.executeScript(
      "const main = document.querySelector('main'); main.scrollBy(0, main.clientHeight); return main.scrollTop + main.clientHeight >= main.scrollHeight - 1;",
    );
    await sleep(1500); // the icons near the window checked and drawn
    if (end) break;
  }
  const shown = await program.driver.executeScript(SHOWN_ICONS);
  return { scrolledMs: Date.now() - started, iconsShown: shown.length };
}

async function measure(name, make) {
  const c = make();
  const served = await serveCatalogue(c.apps, c.files);
  const program = await Program.launch({ updateServer: served.origin });
  const peak = { web: 0, core: 0 };
  const sample = () => {
    const now = memory(program);
    peak.web = Math.max(peak.web, now.web);
    peak.core = Math.max(peak.core, now.core);
  };
  const sampler = setInterval(sample, 250);
  try {
    await program.pageLoaded();
    const result = c.measure === 'shown' ? await iconsShown(program, c) : await scrolled(program, c);
    sample();
    return { name, ...result, webProcessPeakMiB: peak.web, coreAndDecodersPeakMiB: peak.core };
  } catch (error) {
    return { name, failed: String(error).split('\n')[0], webProcessPeakMiB: peak.web, coreAndDecodersPeakMiB: peak.core };
  } finally {
    clearInterval(sampler);
    await program.quit().catch(() => program.kill());
    served.stop();
  }
}

console.log(`load average ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
for (const [name, make] of Object.entries(CASES)) {
  if (only.length > 0 && !only.some((word) => name.includes(word))) continue;
  for (let run = 0; run < runs; run++) console.log(JSON.stringify(await measure(name, make)));
}
console.log(`load average ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
console.log('goals: every ordinary icon shown within 2000 ms of the catalogue, with a hostile SVG among them too; the web process ≤ 1 GiB and the core with its decoders ≤ 1 GiB, 300 icons at the bound scrolled');
