// The catalogue views with 1,000 apps in Debian's chromium (through playwright-core), on the
// built page (web/dist):
//   - first render of the grid after the catalogue text arrives (goal ≤ 150 ms),
//   - the loader's merge of 5 sources × 1,000 apps (goal ≤ 50 ms),
//   - a keystroke to its results shown, less the 150 ms debounce (goal ≤ 50 ms),
//   - which cards a progress update of one download renders again (goal: that one card).
//   node bench/catalogue/measure.mjs [runs]      (after `cd web && npx vite build`)
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const web = join(here, '..', '..', 'web');
const { chromium } = createRequire(join(web, 'package.json'))('playwright-core');
const { startStaticServer } = await import(join(web, 'tests', 'support', 'staticServer.mjs'));

const runs = Number(process.argv[2] ?? 5);
const APPS = 1000;
const probeScript = readFileSync(join(here, 'pageProbe.js'), 'utf8');
const ICON = `data:image/svg+xml,${encodeURIComponent('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 8 8"><rect width="8" height="8" fill="#5e60ce"/></svg>')}`;

/** `count` apps whose ids start at `first`; every fifth has an icon, every third builds. */
function catalogue(first, count, label) {
  return JSON.stringify(
    Array.from({ length: count }, (_, n) => {
      const i = first + n;
      const id = `app-${String(i).padStart(4, '0')}`;
      return {
        id,
        name: `${label}应用 ${i} ${['Paint', 'Notes', 'Fonts', 'Maps', 'Chat'][i % 5]}`,
        description: `第 ${i} 个示例应用的介绍，用来测量目录视图的绘制时间。`,
        developer: `开发者 ${i % 37}`,
        price: i % 4 === 0 ? 9.9 : 0,
        category: i % 2 ? 'software' : 'tooldown',
        downloadUrl: `http://127.0.0.1:9/files/${id}.exe`,
        ...(i % 5 === 0 ? { icon: ICON, iconBgColor: '#fde2e4' } : {}),
        ...(i % 3 === 0
          ? { downloads: { windows: { x64: { url: `http://127.0.0.1:9/files/${id}-x64.exe`, filename: `${id}.exe`, size: '1 MB' } } } }
          : {}),
      };
    }),
  );
}

const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];
const round = (value) => Math.round(value * 10) / 10;

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium',
  headless: true,
  args: ['--no-sandbox', '--disable-gpu', '--disable-background-networking', '--disable-component-update'],
});
const server = await startStaticServer(join(web, 'dist'));
const origin = 'http://127.0.0.1:9';
const defaultUrl = `${origin}/store/app.json`;

async function openCatalogue({ answers, held = [], stored = {} }) {
  const context = await browser.newContext({ viewport: { width: 1280, height: 720 }, locale: 'zh-CN' });
  const page = await context.newPage();
  await page.route('**/*', (route) => (route.request().url().startsWith(server.url) ? route.continue() : route.abort()));
  await page.addInitScript(probeScript);
  await page.addInitScript(
    ([updateServer, texts, heldAddresses, values]) => {
      window.__QUORIN_UPDATE_SERVER__ = updateServer;
      window.__probe.answers = texts;
      window.__probe.held = new Set(heldAddresses);
      for (const [key, value] of Object.entries(values)) localStorage.setItem(key, value);
    },
    [origin, answers, held, stored],
  );
  await page.goto(server.url);
  return { page, close: () => context.close() };
}

const results = { firstRender: [], merge: [], keystroke: [], progressRendered: [], progressCommit: [], keystrokeCardsBeforeDebounce: [] };
const downloading = JSON.stringify({ 'app-0500': { status: 'downloading', progress: 10, speed: '1.0 MB/s', taskId: 'bench', totalSize: 0 } });

for (let run = 0; run < runs; run++) {
  // First render, then a keystroke and a progress update on the same page.
  const { page, close } = await openCatalogue({
    answers: { [defaultUrl]: catalogue(0, APPS, '') },
    held: [defaultUrl],
    stored: { downloadStates: downloading },
  });
  await page.getByText('准备页面...').waitFor();
  const first = await page.evaluate(async (address) => {
    const probe = window.__probe;
    const since = performance.now();
    probe.release(address);
    const { frame } = await probe.frameAfterCommit((c) => c.cards === 1000, since);
    return frame - probe.released[address];
  }, defaultUrl);
  results.firstRender.push(first);

  const box = page.getByPlaceholder('搜索应用...');
  await box.focus();
  await page.evaluate(() => {
    const probe = window.__probe;
    const input = document.querySelector('input[placeholder="搜索应用..."]');
    input.addEventListener('input', () => (probe.marks.input = performance.now()), { capture: true });
  });
  await page.keyboard.type('7');
  const shown = await page.evaluate(async () => {
    const probe = window.__probe;
    while (probe.marks.input === undefined) await new Promise((r) => setTimeout(r, 1));
    const { frame } = await probe.frameAfterCommit((c) => c.cards > 0 && c.cards < 1000, probe.marks.input);
    return frame - probe.marks.input - 150;
  });
  results.keystroke.push(shown);

  // Render counting from here on: the whole list back (its commit is the baseline), then a
  // keystroke, whose own commit (the search term) must draw no card, then a progress update.
  await page.evaluate(() => (window.__probe.countRenders = true));
  await box.fill('');
  await page.waitForFunction(() => window.__probe.commits.at(-1).cards === 1000);
  const before = await page.evaluate(() => window.__probe.commits.length);
  await page.keyboard.type('8');
  await page.waitForFunction((from) => window.__probe.commits.length > from, before);
  results.keystrokeCardsBeforeDebounce.push(await page.evaluate((from) => window.__probe.commits[from].rendered, before));
  await box.fill('');
  await page.waitForFunction(() => window.__probe.commits.at(-1).cards === 1000);
  // The download controller polls the running task every second; the commit of the next
  // answer is a progress update of one download.
  const progress = await page.evaluate(async () => {
    const probe = window.__probe;
    const since = performance.now();
    const found = probe.frameAfterCommit((c) => probe.marks.polled > since && c.at > probe.marks.polled, since);
    const timeout = new Promise((resolve) => setTimeout(() => resolve(null), 5000));
    const result = await Promise.race([found, timeout]);
    return result && { rendered: result.commit.rendered, ms: result.commit.at - probe.marks.polled };
  });
  if (progress) {
    results.progressRendered.push(progress.rendered);
    results.progressCommit.push(progress.ms);
  }
  await close();

  // The merge of the default catalogue and four user sources, 1,000 apps each, half repeated.
  const sources = Array.from({ length: 4 }, (_, n) => ({ id: n + 1, name: `源 ${n + 1}`, url: `${origin}/source-${n + 1}.json`, enabled: true, isLocalBlob: false, blobSourceId: null }));
  const answers = { [defaultUrl]: catalogue(0, APPS, '') };
  for (const [n, source] of sources.entries()) answers[source.url] = catalogue((n + 1) * 500, APPS, `源${n + 1} `);
  const merged = await openCatalogue({ answers, held: [defaultUrl], stored: { appSources: JSON.stringify(sources) } });
  await merged.page.getByText('准备页面...').waitFor();
  const mergeMs = await merged.page.evaluate(async (address) => {
    const probe = window.__probe;
    probe.release(address);
    while (probe.marks.merged === undefined) await new Promise((r) => setTimeout(r, 1));
    return probe.marks.merged - probe.released[address];
  }, defaultUrl);
  results.merge.push(mergeMs);
  await merged.close();
}

await server.close();
await browser.close();

const line = (label, values, goal) =>
  console.log(`${label}: median ${round(median(values))} (runs: ${values.map(round).join(', ')})${goal ? `; goal ${goal}` : ''}`);
line('first render of 1,000 cards after the catalogue text arrives, ms', results.firstRender, '≤ 150');
line('loader: 5 sources × 1,000 apps parsed, merged and de-duplicated, ms', results.merge, '≤ 50');
line('keystroke to results shown, beyond the 150 ms debounce, ms', results.keystroke, '≤ 50');
line('cards drawn again by the keystroke before its search runs', results.keystrokeCardsBeforeDebounce, '0');
if (results.progressRendered.length) {
  line('cards drawn again by a progress update of one download', results.progressRendered, '1');
  line('poll answer to its commit, ms', results.progressCommit);
} else {
  console.log('progress update: no poll of the running download was seen within 5 s');
}
