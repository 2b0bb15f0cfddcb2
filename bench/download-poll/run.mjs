// One poll round of the download controller with 20 downloads running, and its re-render, in
// Debian's chromium: the time from the round's first progress query to the commit of its last
// update, and which cards rendered.
// A round's end is read when the next one has begun, so that no late commit is missed.
//   node bench/download-poll/run.mjs [rounds]
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const web = join(here, '../../web');
const out = join(here, '../../build/bench-download-poll');
const { launchBrowser } = await import(join(web, 'tests/support/browser.mjs'));
const { startStaticServer } = await import(join(web, 'tests/support/staticServer.mjs'));
const { build } = await import(join(web, 'node_modules/vite/dist/node/index.js'));
const { default: react } = await import(join(web, 'node_modules/@vitejs/plugin-react/dist/index.js'));

const wanted = Number(process.argv[2] ?? 20);
// The page's own sources and libraries, built for production as the program embeds them.
await build({
  configFile: false,
  root: here,
  base: './',
  logLevel: 'warn',
  plugins: [react()],
  resolve: { alias: { react: join(web, 'node_modules/react'), 'react-dom': join(web, 'node_modules/react-dom') } },
  build: { outDir: out, emptyOutDir: true },
});

const server = await startStaticServer(out);
const browser = await launchBrowser();
try {
  const page = await browser.context.newPage();
  await page.goto(server.url);
  // The first round is the page's warm-up; it is not counted.
  await page.waitForFunction((n) => window.__rounds.length > n + 1, wanted, { timeout: (wanted + 5) * 1500 });
  const rounds = (await page.evaluate(() => window.__rounds)).slice(1, wanted + 1);
  const times = rounds.map((r) => r.ended - r.started).sort((a, b) => a - b);
  const pick = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  const rendered = rounds.map((r) => Object.keys(r.renders));
  const idleRenders = rendered.flat().filter((id) => Number(id.split('-')[1]) >= 20).length;
  const perCard = rounds.map((r) => Math.max(...Object.values(r.renders)));
  console.log(`rounds: ${times.length}, 20 downloads, 20 idle cards`);
  console.log(`round + re-render (ms): median ${pick(0.5).toFixed(2)}, p90 ${pick(0.9).toFixed(2)}, max ${times.at(-1).toFixed(2)}`);
  console.log(`cards rendered per round: ${Math.min(...rendered.map((r) => r.length))}–${Math.max(...rendered.map((r) => r.length))} (downloading ones), idle card renders: ${idleRenders}, renders of one card per round: at most ${Math.max(...perCard)}`);
} finally {
  await browser.close();
  await server.close();
}
