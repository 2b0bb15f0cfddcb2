// Catalogues that no real source holds, as the default catalogue of the real program (WebKitGTK,
// driven through WebKitWebDriver, the catalogue served by our loopback test server). For each:
//   - the longest a script sent to the page waits for its answer, from the page's start (its
//     document loaded and drawn into) until 3 s after the catalogue is drawn (goal ≤ 1,000 ms);
//     the answers before the page's start wait for the program's start-up and are shown apart,
//   - the time from the page's start until the catalogue is drawn,
//   - the time from a click on the heaviest app the catalogue shows until its page is drawn, and
//     the longest answer meanwhile (goal ≤ 2,000 ms),
//   - the web process's resident memory at its highest.
// A case may also give user sources (served beside the default catalogue and stored as the
// user's enabled sources before the page loads again), a view mode, and a search: those cases
// open the page of the last app and go back, then type six letters into the search box, give the
// search up, search for what a third of the apps hold and give that up, and open the settings
// page and come back to the catalogue, then choose the other layout there and come back; each
// step gives its time and longest answer (the goal of every answer: ≤ 1,000 ms), and the switch
// of layout the web process at its highest meanwhile.
// A case whose window leaves a script unanswered until QUORIN_RECORDS_CASE_SECONDS (300) have
// passed since its program started is stopped there and reported as such.
//   dbus-run-session -- xvfb-run -a node bench/catalogue/records.mjs [runs] [case...]
// (bench/catalogue-views.sh runs it so). QUORIN_E2E_BINARY names another program to measure.
import { readFileSync } from 'node:fs';

import { serveCatalogue } from '../../tests/e2e/support/catalogueServer.js';
import { dataAddress, hugeOneBitPng, nestedUseSvg } from '../../tests/e2e/support/pictures.js';
import { Program } from '../../tests/e2e/support/program.js';
import { isWebProcess, residentMiB } from './processes.mjs';

const runs = Number(process.argv[2] ?? 1);
const only = process.argv.slice(3);

const ADDRESS = 'http://127.0.0.1:9/files/app.exe';
const app = (id, fields = {}) => ({ id, name: `应用 ${id}`, description: '一个普通的应用。', developer: '澜岳工作室', price: 0, downloadUrl: ADDRESS, ...fields });
const words = (length) => 'a plain sentence of an ordinary app description, '.repeat(Math.ceil(length / 50)).slice(0, length);
// `count` platforms of one build each.
const platforms = (count) => Object.fromEntries(Array.from({ length: count }, (_, p) => [`p${p}`, { b0: { url: 'http://a/' } }]));

// `unit` repeated to `length` UTF-16 units, never cutting a character in two.
const inTurn = (unit, length) => unit.repeat(Math.floor(length / unit.length));
// `unit` repeated to `count` characters, where a character beyond the BMP is two UTF-16 units.
const charactersInTurn = (unit, count) => unit.repeat(Math.floor(count / [...unit].length));
// `count` cards whose name, developer and description are of `pair` and `developerPair` in turn.
const hardCards = (count, pair, developerPair) => ({
  apps: Array.from({ length: count }, (_, i) =>
    app(`h${i}`, { name: `N${i} ${pair.repeat(60)}`, developer: developerPair.repeat(64), description: pair.repeat(300) }),
  ),
  open: `N${count - 1} ${pair.repeat(60)}`,
});

// `count` ordinary apps of one source, with ids and names of their own.
const sourceApps = (label, count) =>
  Array.from({ length: count }, (_, i) => app(`${label}-${i}`, { name: `应用 ${label}-${i}`, description: words(120) }));
// The default catalogue of 5,000 apps and `count` user sources of 5,000, shown in both views.
const merged = (count) => ({
  apps: sourceApps('d', 5000),
  sources: Array.from({ length: count }, (_, s) => sourceApps(`s${s + 1}`, 5000)),
  open: count > 0 ? `应用 s${Math.min(count, 2)}-4999` : '应用 d-4999',
  search: count > 0 ? 's1-499' : 'd-4999',
  // The first user source's 5,000 apps (1,111 apps of the default catalogue alone).
  wideSearch: count > 0 ? 's1' : 'd-1',
  views: ['grid', 'list'],
});

// Each case: the catalogue, the name of the app whose page is opened (the heavy one, or, where
// the catalogue is many ordinary apps, the last), and any other files the server serves beside
// it (a `{{origin}}` in the catalogue becomes the server's address); for a merged catalogue, the
// user sources stored before it loads, the text searched for and the views measured.
const CASES = {
  'two ordinary apps, for comparison': () => ({
    apps: [app('plain', { name: '普通应用' }), app('other', { name: '另一个应用' })],
    open: '普通应用',
  }),
  'two apps, one with a 9.5 MB description without a blank': () => ({
    apps: [app('heavy', { name: '超长介绍', description: 'x'.repeat(9_500_000) }), app('light', { name: '普通应用' })],
    open: '超长介绍',
  }),
  'one app with 250,000 platforms': () => ({
    apps: [app('builds', { name: '许多平台', downloads: platforms(250_000) }), app('light', { name: '普通应用' })],
    open: '许多平台',
  }),
  'two apps, one with a 1 MB description without a blank': () => ({
    apps: [app('heavy', { name: '长介绍', description: 'x'.repeat(1_000_000) }), app('light', { name: '普通应用' })],
    open: '长介绍',
  }),
  '5,000 apps with 1.9 KB descriptions': () => ({
    apps: Array.from({ length: 5000 }, (_, i) => app(`a${i}`, { name: `应用 ${i}`, description: words(1900) })),
    open: '应用 4999',
  }),
  'two apps, one with a 65,536-character description without a blank': () => ({
    apps: [app('heavy', { name: '边界介绍', description: 'x'.repeat(65_536) }), app('light', { name: '普通应用' })],
    open: '边界介绍',
  }),
  'one app with 1,000 platforms and builds (500 platforms of one build)': () => ({
    apps: [app('builds', { name: '边界平台', downloads: platforms(500) }), app('light', { name: '普通应用' })],
    open: '边界平台',
  }),
  // Pictures that decode huge or multiply, on the first card and on the page opened.
  'picture: an SVG of nested use elements (fan 10, depth 5) as a data address': () => ({
    apps: [app('svg', { name: '嵌套图标', icon: dataAddress('image/svg+xml', nestedUseSvg(10, 5)) }), app('light', { name: '普通应用' })],
    open: '嵌套图标',
  }),
  'picture: an SVG of nested use elements (fan 10, depth 6) as a data address': () => ({
    apps: [app('svg', { name: '嵌套图标', icon: dataAddress('image/svg+xml', nestedUseSvg(10, 6)) }), app('light', { name: '普通应用' })],
    open: '嵌套图标',
  }),
  'picture: an SVG of nested use elements (fan 10, depth 6) over http': () => ({
    apps: [app('svg', { name: '嵌套图标', icon: '{{origin}}/icons/nested.svg' }), app('light', { name: '普通应用' })],
    open: '嵌套图标',
    files: { 'icons/nested.svg': nestedUseSvg(10, 6) },
  }),
  'picture: a one-bit PNG of 23000 px a side as a data address': () => ({
    apps: [app('png', { name: '巨幅图标', icon: dataAddress('image/png', hugeOneBitPng(23000)) }), app('light', { name: '普通应用' })],
    open: '巨幅图标',
  }),
  // Texts within the bounds that are slow to lay out: 64,000 letters of Latin and Hebrew in turn,
  // one letter under 59,999 combining accents, 21,000 words of a Latin and a Hebrew letter; and,
  // for comparison, 64,000 characters of Hebrew and English words. Each on 1 and on 30 apps.
  ...Object.fromEntries(
    [
      ['letters of two directions in turn', 'a\u05d0'.repeat(32_000)],
      ['one letter under 59,999 accents', `a${'\u0301'.repeat(59_999)}`],
      ['words of a letter of each direction', 'a\u05d0 '.repeat(21_000)],
      ['Hebrew and English words', 'hello שלום world עולם app תוכנה '.repeat(2000)],
    ].flatMap(([what, description]) =>
      [1, 30].map((count) => [
        `${count} app${count > 1 ? 's' : ''} with a description of ${what}`,
        () => ({
          apps: Array.from({ length: count }, (_, i) => app(`t${i}`, { name: `难排应用 ${i}`, description })),
          open: `难排应用 ${count - 1}`,
        }),
      ]),
    ),
  ),
  // Texts whose direction changes at every character by the Unicode bidi class, not the script
  // (an Arabic tatweel is of no script; the right-to-left scripts of old inscriptions; a tab or a
  // line break after a right-to-left letter is at the paragraph's direction), long unbroken words,
  // and, for comparison, the same lengths of one direction.
  ...Object.fromEntries(
    [
      ['4,000 characters of a and tatweel in turn', inTurn('a\u0640', 4000)],
      ['8,000 characters of a and tatweel in turn', inTurn('a\u0640', 8000)],
      ['8,000 characters of a and Phoenician in turn', charactersInTurn('a\u{10900}', 8000)],
      ['64,000 units of a and Phoenician in turn', inTurn('a\u{10900}', 64_000)],
      ['64,000 units of a and Old Hungarian in turn', inTurn('a\u{10C80}', 64_000)],
      ['64,000 units of a and Mende Kikakui in turn', inTurn('a\u{1E800}', 64_000)],
      ['8,000 letters of Latin and Hebrew in turn', inTurn('a\u05d0', 8000)],
      ['64,000 characters of Hebrew letters and tabs in turn', inTurn('\u05d0\t', 64_000)],
      ['64,000 characters of Hebrew letters and line breaks in turn', inTurn('\u05d0\n', 64_000)],
      ['64,000 characters of Hebrew letters and unit separators in turn', inTurn('\u05d0\u001f', 64_000)],
      ['64,000 Arabic letters without a blank', inTurn('\u0628\u062a\u062b', 64_000)],
      ['64,000 characters of Arabic letters and ideographs between word joiners', inTurn('\u0628\u2060\u4e2d\u2060', 64_000)],
      ['64,000 Arabic letters in words', inTurn('\u0628\u062a\u062b\u062c\u062d ', 64_000)],
      ['64,000 Latin letters without a blank', inTurn('abc', 64_000)],
      // One word to the line breaking rules: no line breaks before a hyphen, nor between a
      // hyphen and a digit.
      ['64,000 characters of hyphens under accents', inTurn('-\u0301', 64_000)],
      ['64,000 characters of digits under accents and hyphens', inTurn('1\u0301-', 64_000)],
      ['64,000 Chinese characters without a blank', inTurn('像素画板应用', 64_000)],
    ].map(([what, description]) => [
      `1 app with a description of ${what}`,
      () => ({ apps: [app('text', { name: '难排应用', description }), app('plain', { name: '普通应用' })], open: '难排应用' }),
    ]),
  ),
  // Cards whose every text changes direction at each letter (a name of 123 characters, a
  // developer of 128, a description of 600, which a card cuts to 300), and plain ones as long.
  '1,000 cards of texts of two directions in turn': () => hardCards(1000, 'a\u05d0', 'b\u05d1'),
  '5,000 cards of texts of two directions in turn': () => hardCards(5000, 'a\u05d0', 'b\u05d1'),
  '5,000 cards of plain texts as long': () => hardCards(5000, 'ab', 'cd'),
  '5,000 cards of Arabic texts without a blank': () => hardCards(5000, '\u0628\u062a', '\u062b\u062c'),
  // Merged catalogues: the default one and user sources, each source within its bound.
  'merged: one source of 5,000': () => merged(0),
  'merged: default 5,000 apps + 2 user sources of 5,000': () => merged(2),
  'merged: default 5,000 apps + 4 user sources of 5,000': () => merged(4),
  'merged: default 5,000 apps + 20 user sources of 5,000': () => merged(20),
};

const webProcessMiB = (program) => residentMiB(program, isWebProcess);

// Sends `script` again and again until `done(answer)` holds; the longest wait for an answer
// (only of the answers `counts` takes).
async function pollPage(program, script, done, limitMs, counts = () => true) {
  const end = Date.now() + limitMs;
  let longest = 0;
  for (;;) {
    const sent = Date.now();
    const answer = await program.driver.executeScript(script);
    if (counts(answer)) longest = Math.max(longest, Date.now() - sent);
    if (done(answer)) return { longest, answer };
    if (Date.now() > end) return { longest, answer, timedOut: true };
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// Until the page has started, an answer waits for the web process and the document: the
// program's start, not the catalogue's.
const STARTED = "return document.readyState === 'complete' && document.getElementById('root')?.childElementCount > 0";
// The catalogue is drawn once the grid or the list (or the empty state) stands and no card has
// been added for a second.
const ITEMS = '[data-testid="app-card"], [data-testid="app-row"]';
const CARDS = `
  if (document.body.textContent.includes('准备页面...')) return null;
  if (!document.querySelector('[data-testid="app-grid"], [data-testid="app-list"], [data-testid="empty-state"]')) return null;
  return document.querySelectorAll('${ITEMS}').length;`;
const NAMES = `return [...document.querySelectorAll('${ITEMS}')].map((item) => item.querySelector('h3').textContent)`;
// The cards a search leaves shown.
const SHOWN = `return [...document.querySelectorAll('${ITEMS}')].filter((item) => !item.hidden).length`;
const STILL_MS = 1000;
const LIMIT_MS = 180_000;
const CASE_LIMIT_MS = Number(process.env.QUORIN_RECORDS_CASE_SECONDS ?? 300) * 1000;

// Whether a card's name shows the app's name: whole, or its start and "..." (a card shows a name
// of many direction changes as far as its bound).
const shownAs = (shown, name) => shown === name || (shown.endsWith('...') && name.startsWith(shown.slice(0, -3)));

// A click on the app's card until its page is drawn (its heading shown, then two frames).
async function openPage(program, name) {
  const clicked = Date.now();
  try {
    // The click's own answer waits for what the page does in the click.
    await program.driver.executeScript(
      `const shownAs = ${shownAs};
       [...document.querySelectorAll('${ITEMS}')].find((item) => shownAs(item.querySelector('h3').textContent, arguments[0])).click();
       return true;`,
      name,
    );
    const clickAnswer = Date.now() - clicked;
    const opened = await pollPage(
      program,
      `return document.querySelector('[data-testid="app-detail"] h2')?.textContent ?? null`,
      (heading) => heading === name,
      LIMIT_MS,
    );
    const headingMs = Date.now() - clicked;
    await nextFrames(program);
    return { pageOpenMs: Date.now() - clicked, headingMs, longestAnswerWhileOpeningMs: Math.max(clickAnswer, opened.longest) };
  } catch (error) {
    return { pageOpenMs: `failed after ${Date.now() - clicked} ms: ${String(error).split('\n')[0]}` };
  }
}

const nextFrames = (program) =>
  program.driver.executeAsyncScript('const done = arguments[0]; requestAnimationFrame(() => requestAnimationFrame(() => done(true)));');

// The user's sources, stored before the page loads again: each an address on our server.
async function storeSources(program, origin, count, viewMode) {
  const sources = Array.from({ length: count }, (_, s) => ({
    id: s + 1,
    name: `用户源 ${s + 1}`,
    url: `${origin}/store/source-${s + 1}.json`,
    enabled: true,
    isLocalBlob: false,
    blobSourceId: null,
  }));
  await program.driver.executeScript(
    "localStorage.setItem('appSources', arguments[0]); localStorage.setItem('viewMode', arguments[1]); return true",
    JSON.stringify(sources),
    viewMode,
  );
  await program.driver.navigate().refresh();
}

// Back from the app's page until the catalogue is drawn again.
async function backToCatalogue(program) {
  const pressed = Date.now();
  await program.driver.executeScript(
    "[...document.querySelectorAll('[data-testid=\"app-detail\"] button')].find((b) => b.textContent.includes('返回列表')).click(); return true",
  );
  const clickAnswer = Date.now() - pressed;
  // The cards stay in the page under an app's page: back is where that page has gone.
  const back = await pollPage(
    program,
    `return document.querySelector('[data-testid="app-detail"]') ? 0 : document.querySelectorAll('${ITEMS}').length`,
    (count) => count > 0,
    LIMIT_MS,
  );
  await nextFrames(program);
  return { backMs: Date.now() - pressed, longestAnswerWhileGoingBackMs: Math.max(clickAnswer, back.longest) };
}

// Six letters typed into the search box: the time until the keys are taken, then until the
// cards of the result alone are shown.
async function search(program, text) {
  const box = await program.driver.findElement({ css: 'input[placeholder="搜索应用..."]' });
  const typed = Date.now();
  await box.sendKeys(text);
  const keysTakenMs = Date.now() - typed;
  const shown = await pollPage(program, SHOWN, (count) => count < 1000, LIMIT_MS);
  await nextFrames(program);
  return { keysTakenMs, searchShownMs: Date.now() - typed, longestAnswerWhileSearchingMs: shown.longest, found: shown.answer };
}

// The text in the search box taken back, until every card shows again.
async function giveUpSearch(program, total, label) {
  const box = await program.driver.findElement({ css: 'input[placeholder="搜索应用..."]' });
  const pressed = Date.now();
  // WebDriver's keys: Control, "a", all keys up, Backspace.
  await box.sendKeys('\uE009a\uE000\uE003');
  const keysTakenMs = Date.now() - pressed;
  const shown = await pollPage(program, SHOWN, (count) => count === total, LIMIT_MS);
  await nextFrames(program);
  return { [`${label}KeysTakenMs`]: keysTakenMs, [`${label}Ms`]: Date.now() - pressed, [`longestAnswerWhile${label[0].toUpperCase()}${label.slice(1)}Ms`]: Math.max(keysTakenMs, shown.longest) };
}

// A search whose results are many: the time until the keys are taken, then until all show.
async function wideSearch(program, text, expected) {
  const box = await program.driver.findElement({ css: 'input[placeholder="搜索应用..."]' });
  const typed = Date.now();
  await box.sendKeys(text);
  const keysTakenMs = Date.now() - typed;
  const shown = await pollPage(program, SHOWN, (count) => count === expected, LIMIT_MS);
  await nextFrames(program);
  return { wideKeysTakenMs: keysTakenMs, wideShownMs: Date.now() - typed, longestAnswerWhileSearchingWideMs: Math.max(keysTakenMs, shown.longest), wideFound: shown.answer };
}

// A press (a script that clicks) until `done` answers true; the press's own answer waits for
// what the page does in the press.
async function pressUntil(program, press, done, label) {
  const pressed = Date.now();
  await program.driver.executeScript(`${press}; return true`);
  const pressAnswer = Date.now() - pressed;
  const reached = await pollPage(program, done, (yes) => yes, LIMIT_MS);
  await nextFrames(program);
  return { [`${label}Ms`]: Date.now() - pressed, [`longestAnswerWhile${label[0].toUpperCase()}${label.slice(1)}Ms`]: Math.max(pressAnswer, reached.longest) };
}

// A press on a sidebar item (the last is the settings page, the first the whole catalogue).
const pressSidebar = (program, which, done, label) =>
  pressUntil(
    program,
    `const items = document.querySelectorAll('[data-sidebar] [data-selected]'); items[${which === 'last' ? 'items.length - 1' : 0}].click()`,
    done,
    label,
  );

// On the settings page the other layout is chosen, and once the catalogue under the page stands
// in it whole, back to the catalogue: the time, the longest answer and the web process at its
// highest while the page holds the new layout's cards and the old one's go.
async function switchLayout(program, total, memory) {
  const layout = await program.driver.executeScript(`return localStorage.getItem('viewMode') === 'list' ? 'grid' : 'list'`);
  const items = layout === 'grid' ? '[data-testid="app-card"]' : '[data-testid="app-row"]';
  memory.stepPeak = 0;
  const steps = {
    ...(await pressSidebar(program, 'last', `return !!document.querySelector('[data-route="settings"]')`, 'toSettingsToSwitch')),
    ...(await pressUntil(
      program,
      `document.querySelector('[data-testid="view-${layout}"]').click()`,
      `return document.querySelectorAll('${items}').length === ${total}`,
      'switchLayout',
    )),
    ...(await pressSidebar(program, 'first', `return !!document.querySelector('[data-route="apps"]')`, 'backAfterSwitch')),
  };
  // The old layout's cards go with the web process's next collection: a few seconds more.
  await new Promise((resolve) => setTimeout(resolve, 5000));
  return { ...steps, switchedTo: layout, webProcessPeakWhileSwitchingMiB: memory.stepPeak, webProcessAfterSwitchMiB: webProcessMiB(program) };
}

// The cards stay in the document under the settings page: back is where the catalogue's frame
// is the shown route again, with every card.
async function settingsAndBack(program, total) {
  return {
    ...(await pressSidebar(program, 'last', `return !!document.querySelector('[data-route="settings"]')`, 'toSettings')),
    ...(await pressSidebar(
      program,
      'first',
      `return !!document.querySelector('[data-route="apps"]') && document.querySelectorAll('${ITEMS}').length === ${total}`,
      'backFromSettings',
    )),
  };
}

async function measure(name, make, viewMode) {
  const { apps, open, files = {}, sources = [], search: searchText, wideSearch: wideText } = make();
  const sourceTexts = Object.fromEntries(sources.map((source, s) => [`store/source-${s + 1}.json`, JSON.stringify(source)]));
  const megabytes = [JSON.stringify(apps), ...Object.values(sourceTexts)].reduce((sum, text) => sum + text.length, 0);
  const served = await serveCatalogue(apps, { ...files, ...sourceTexts });
  const program = await Program.launch({ updateServer: served.origin });
  // A web process that never finishes laying a text out answers no script again: the case ends.
  let stopped = false;
  const caseLimit = setTimeout(() => {
    stopped = true;
    program.kill();
  }, CASE_LIMIT_MS);
  let peak = 0;
  const memory = { stepPeak: 0 };
  const sampler = setInterval(() => {
    const now = webProcessMiB(program);
    peak = Math.max(peak, now);
    memory.stepPeak = Math.max(memory.stepPeak, now);
  }, 250);
  try {
    await program.driver.manage().setTimeouts({ script: LIMIT_MS });
    let start = await pollPage(program, STARTED, (started) => started, LIMIT_MS, (started) => started);
    if (sources.length > 0 || viewMode) {
      await storeSources(program, served.origin, sources.length, viewMode ?? 'grid');
      start = await pollPage(program, STARTED, (started) => started, LIMIT_MS, (started) => started);
    }
    const started = Date.now();
    let last = { count: null, at: Date.now() };
    const loading = await pollPage(
      program,
      CARDS,
      (count) => {
        if (count !== last.count) last = { count, at: Date.now() };
        return count !== null && Date.now() - last.at >= STILL_MS;
      },
      LIMIT_MS,
    );
    const drawnMs = last.at - started;
    const settle = Date.now() + 3000;
    const after = await pollPage(program, 'return 1', () => Date.now() > settle, LIMIT_MS);
    const shown = await program.driver.executeScript(NAMES);
    const result = {
      name: viewMode ? `${name} (${viewMode})` : name,
      megabytes: Math.round(megabytes / 1e5) / 10,
      shown: shown.length,
      drawnMs,
      longestAnswerMs: Math.max(loading.longest, after.longest),
      longestAnswerByPhaseMs: { pageStart: start.longest, drawing: loading.longest, after: after.longest },
      ...(loading.timedOut ? { timedOut: true } : {}),
    };
    if (shown.some((name) => shownAs(name, open))) {
      Object.assign(result, await openPage(program, open));
      if (searchText && typeof result.pageOpenMs === 'number') {
        Object.assign(result, await backToCatalogue(program), await search(program, searchText));
        const total = shown.length;
        const wideExpected = shown.filter((name) => name.toLowerCase().includes(wideText)).length;
        Object.assign(
          result,
          await giveUpSearch(program, total, 'searchGivenUp'),
          await wideSearch(program, wideText, wideExpected),
          await giveUpSearch(program, total, 'wideSearchGivenUp'),
          await settingsAndBack(program, total),
          await switchLayout(program, total, memory),
        );
      }
    } else {
      result.pageOpenMs = `"${open}" is not shown`;
    }
    result.webProcessPeakMiB = Math.max(peak, webProcessMiB(program));
    return result;
  } catch (error) {
    const failed = stopped ? `the window did not answer within ${CASE_LIMIT_MS / 1000} s` : String(error).split('\n')[0];
    return { name, failed, webProcessPeakMiB: peak };
  } finally {
    clearTimeout(caseLimit);
    clearInterval(sampler);
    await program.quit();
    served.stop();
  }
}

console.log(`load average ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
for (const [name, make] of Object.entries(CASES)) {
  if (only.length > 0 && !only.some((word) => name.includes(word))) continue;
  const { views = [undefined] } = make();
  for (const view of views) {
    for (let run = 0; run < runs; run++) console.log(JSON.stringify(await measure(name, make, view)));
  }
}

console.log(`load average ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
console.log('goals: longest answer ≤ 1000 ms in every case and step; the page of the heaviest app shown open within 2000 ms; the web process under 1 GiB but at a switch of layout (up to about 1.5 GiB)');
