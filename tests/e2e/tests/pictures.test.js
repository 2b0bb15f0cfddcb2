// Catalogue pictures in the real program: one that would decode huge, multiply its parts, crash
// its decoder or draw for minutes, as a data address or over http, leaves the window answering
// and shows what a picture that failed to load shows, and the ordinary pictures beside it show,
// each drawn by the core at the size it is shown, from the program's own origin; a long
// catalogue's icons are checked only as their cards come near the window. Each case is a
// catalogue of its own, served by our loopback test server as the default catalogue.
import assert from 'node:assert/strict';
import { describe, it } from 'node:test';

import { serveCatalogue } from '../support/catalogueServer.js';
import {
  crashingSvg,
  dataAddress,
  endlessSvg,
  hugeOneBitPng,
  nestedUseSvg,
  noisePng,
  plainPng,
  smallSvg,
} from '../support/pictures.js';
import { Program, sleep } from '../support/program.js';

// A script left unanswered this long counts as a frozen window.
const ANSWER_LIMIT_MS = 5000;
const SETTLE_LIMIT_MS = 30000;

const app = (id, name, fields) => ({
  id,
  name,
  description: '一个普通的应用。',
  developer: '澜岳工作室',
  price: 0,
  downloadUrl: 'http://127.0.0.1:9/files/app.exe',
  ...fields,
});

function withLimit(promise, ms, what) {
  let timer;
  const limit = new Promise((_, failed) => {
    timer = setTimeout(() => failed(new Error(`the window left ${what} unanswered for ${ms} ms`)), ms);
  });
  return Promise.race([promise, limit]).finally(() => clearTimeout(timer));
}

// Sends `source` until its answer is truthy; every answer must come within the limit.
async function pollAnswering(program, source, what, ...args) {
  const end = Date.now() + SETTLE_LIMIT_MS;
  for (;;) {
    const answer = await withLimit(program.driver.executeScript(source, ...args), ANSWER_LIMIT_MS, `a script (${what})`);
    if (answer) return answer;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await sleep(100);
  }
}

const CARD_SHOWN = `return [...document.querySelectorAll('[data-testid="app-card"] .app-name')]
  .some((name) => name.textContent === arguments[0])`;
// A card's picture once settled: the letter, or a decoded image and its address.
const CARD_PICTURE = `
  const card = [...document.querySelectorAll('[data-testid="app-card"]')]
    .find((c) => c.querySelector('.app-name').textContent === arguments[0]);
  if (!card) return null;
  const img = card.querySelector('[data-testid="icon-tile"] img');
  const letter = card.querySelector('[data-testid="icon-tile"] .icon-letter');
  if (letter && !img) return { letter: letter.textContent };
  if (img && img.complete && img.naturalWidth > 0) return { src: img.getAttribute('src'), width: img.naturalWidth };
  return null;`;
const OPEN_PAGE = `[...document.querySelectorAll('[data-testid="app-card"]')]
  .find((c) => c.querySelector('.app-name').textContent === arguments[0]).click(); return true;`;
const DETAIL_PICTURES = `
  const detail = document.querySelector('[data-testid="app-detail"]');
  const icon = detail?.querySelector('[data-testid="detail-icon"]');
  if (!icon || !icon.complete || icon.naturalWidth === 0) return null;
  const shot = detail.querySelector('[data-testid="screenshot-frame"] img');
  if (arguments[0] ? !(shot?.complete && shot.naturalWidth > 0) : shot) return null;
  return { icon: icon.getAttribute('src'), shot: shot && { src: shot.getAttribute('src'), width: shot.naturalWidth } };`;
// Answers once two frames are drawn: a picture is decoded when a frame paints it.
const DRAWN = 'const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));';
const BACK = "[...document.querySelectorAll('button')].find((b) => b.textContent === '返回列表').click(); return true;";

const OWN_PICTURE = /^app:\/\/localhost\/pictures\/[0-9a-f]{64}$/;
const LETTER_TILE = /^data:image\/svg\+xml/;

const hostile = (icon, files) => ({ apps: [app('hostile', '炸弹图标', { icon }), app('plain', '普通应用')], files });

const CASES = [
  {
    name: 'an SVG of nested use elements (fan 10, depth 6) as a data address',
    ...hostile(dataAddress('image/svg+xml', nestedUseSvg(10, 6))),
    letters: { 炸弹图标: '炸' },
  },
  {
    name: 'the same SVG over http',
    ...hostile('{{origin}}/icons/nested.svg', { 'icons/nested.svg': nestedUseSvg(10, 6) }),
    letters: { 炸弹图标: '炸' },
  },
  {
    name: 'a one-bit PNG of 23000 px a side as a data address, its app page opened and left',
    ...hostile(dataAddress('image/png', hugeOneBitPng(23000))),
    letters: { 炸弹图标: '炸' },
    page: { name: '炸弹图标', icon: LETTER_TILE },
  },
  {
    name: 'ordinary pictures: SVG and PNG, as data and over http, and a screenshot of 1 MiB',
    apps: [
      app('svg-http', '矢量网络', { icon: '{{origin}}/icons/small.svg' }),
      app('svg-data', '矢量内嵌', { icon: dataAddress('image/svg+xml', smallSvg) }),
      app('png-data', '位图内嵌', { icon: dataAddress('image/png', plainPng(64)) }),
      app('png-http', '位图网络', { icon: '{{origin}}/icons/icon.png', screenshot: '{{origin}}/shots/big.png' }),
    ],
    files: { 'icons/small.svg': smallSvg, 'icons/icon.png': plainPng(64), 'shots/big.png': noisePng(600) },
    // The width decoded: a raster's own, below an icon's 256 px; an SVG is drawn at 256 px a side.
    images: { 矢量网络: 256, 矢量内嵌: 256, 位图内嵌: 64, 位图网络: 64 },
    page: { name: '位图网络', icon: OWN_PICTURE, shotWidth: 600 },
  },
  {
    name: 'an SVG that crashes its decoder and one that draws for minutes, among ordinary icons',
    apps: [
      app('crash', '崩溃图标', { icon: dataAddress('image/svg+xml', crashingSvg) }),
      app('endless', '无尽图标', { icon: '{{origin}}/icons/endless.svg' }),
      ...Array.from({ length: 12 }, (_, i) =>
        app(`plain-${i}`, `普通${i}`, {
          icon: i % 2 ? `{{origin}}/icons/plain-${i}.svg` : dataAddress('image/png', plainPng(48 + i)),
        }),
      ),
    ],
    files: {
      'icons/endless.svg': endlessSvg,
      ...Object.fromEntries(Array.from({ length: 12 }, (_, i) => [`icons/plain-${i}.svg`, smallSvg])),
    },
    letters: { 崩溃图标: '崩', 无尽图标: '无' },
    images: Object.fromEntries(Array.from({ length: 12 }, (_, i) => [`普通${i}`, i % 2 ? 256 : 48 + i])),
  },
];

describe('catalogue pictures through the core', () => {
  for (const c of CASES) {
    it(c.name, async () => {
      const served = await serveCatalogue(c.apps, c.files);
      const program = await Program.launch({ updateServer: served.origin });
      let answering = false;
      try {
        await program.pageLoaded();
        await pollAnswering(program, CARD_SHOWN, 'the cards', c.apps[0].name);
        // The way there and back first, the pictures checked after: a window that stops while
        // a picture decodes shows it here.
        if (c.page) {
          await withLimit(program.driver.executeScript(OPEN_PAGE, c.page.name), ANSWER_LIMIT_MS, 'the click');
          const detail = await pollAnswering(program, DETAIL_PICTURES, 'the app page', Boolean(c.page.shotWidth));
          await withLimit(program.driver.executeAsyncScript(DRAWN), ANSWER_LIMIT_MS, 'two frames of the app page');
          await withLimit(program.driver.executeScript(BACK), ANSWER_LIMIT_MS, 'the back button');
          // The cards stay drawn under the app's page: back is where that page has gone.
          await pollAnswering(program, `if (document.querySelector('[data-testid="app-detail"]')) return false; ${CARD_SHOWN}`, 'the list again', c.page.name);
          await withLimit(program.driver.executeAsyncScript(DRAWN), ANSWER_LIMIT_MS, 'two frames of the list');
          assert.match(detail.icon, c.page.icon);
          if (c.page.shotWidth) {
            assert.match(detail.shot.src, OWN_PICTURE);
            assert.equal(detail.shot.width, c.page.shotWidth);
          }
        }
        for (const [name, letter] of Object.entries(c.letters ?? {})) {
          assert.deepEqual(await pollAnswering(program, CARD_PICTURE, `the picture of ${name}`, name), { letter });
        }
        for (const [name, width] of Object.entries(c.images ?? {})) {
          const shown = await pollAnswering(program, CARD_PICTURE, `the picture of ${name}`, name);
          assert.match(shown.src ?? '', OWN_PICTURE, name);
          assert.equal(shown.width, width, name);
        }
        // Still answering a while later: a picture decoded late would stop the window now.
        await sleep(1000);
        await withLimit(program.driver.executeScript('return 1'), ANSWER_LIMIT_MS, 'a script');
        answering = true;
      } finally {
        // A frozen window does not end its session: it is stopped, with its web process.
        if (answering) await program.quit();
        else program.kill();
        served.stop();
      }
    });
  }
});

// A tile asks the core for its icon only once it comes near the window: WebKit's observer must
// watch from the page's scrolling element for the cards far down to wait.
describe('icons of a long catalogue', () => {
  it('are checked for the cards near the window, and for those far down once scrolled to', async () => {
    const count = 1000;
    const apps = Array.from({ length: count }, (_, i) => app(`n${i}`, `应用${i}`, { icon: `{{origin}}/icons/n${i}.svg` }));
    const files = Object.fromEntries(apps.map((_, i) => [`icons/n${i}.svg`, smallSvg]));
    const served = await serveCatalogue(apps, files);
    const program = await Program.launch({ updateServer: served.origin });
    try {
      await program.pageLoaded();
      await pollAnswering(program, CARD_PICTURE, 'the first picture', apps[0].name);
      await program.driver.executeScript("const main = document.querySelector('main'); main.scrollTo(0, main.scrollHeight); return true;");
      const last = await pollAnswering(program, CARD_PICTURE, 'the last picture', apps[count - 1].name);
      assert.match(last.src ?? '', OWN_PICTURE);
      // The checks run in the cards' order, so had every card asked, this one's would be done. It
      // stands in the first chunk, whose cards are drawn, many windows below the top.
      const farDown = `return [...document.querySelectorAll('[data-testid="app-card"]')]
        .find((c) => c.querySelector('.app-name').textContent === arguments[0])
        .querySelector('[data-testid="icon-tile"]').childElementCount`;
      assert.equal(await program.driver.executeScript(farDown, apps[200].name), 0, 'a card never near the window shows its bare tile');
      await program.quit();
    } catch (error) {
      program.kill();
      throw error;
    } finally {
      served.stop();
    }
  });
});
