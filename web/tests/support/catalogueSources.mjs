// Catalogues for the browser tests: the update server's origin the core would place on the page,
// catalogue texts answered by address through the bridge double's fetch_remote_json, and the
// sample catalogue's pictures served under that origin by the browser's router (nothing leaves
// the machine).
import { readFile } from 'node:fs/promises';
import { dirname, extname, join, normalize } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const SAMPLE = join(here, '..', '..', '..', 'tests', 'fixtures', 'catalogue');
const TYPES = { '.json': 'application/json', '.svg': 'image/svg+xml', '.png': 'image/png' };

/** The sample catalogue's text with its addresses under `origin`. */
export async function sampleCatalogue(origin) {
  const text = await readFile(join(SAMPLE, 'store', 'app.json'), 'utf8');
  return text.replaceAll('{{origin}}', origin);
}

/**
 * Registers, before the page's scripts, the update server `origin` and the catalogue `texts`
 * by address: fetch_remote_json answers an address it holds and fails like an unreachable
 * server for any other. Each address asked for is recorded in window.__catalogueFetches.
 */
export async function serveCatalogues(page, origin, texts) {
  await page.addInitScript(
    ([updateServer, answers]) => {
      window.__QUORIN_UPDATE_SERVER__ = updateServer;
      window.__catalogueFetches = [];
      const bridge = window.__QUORIN_BRIDGE__;
      const invoke = bridge.invoke.bind(bridge);
      bridge.invoke = (cmd, args) => {
        if (cmd !== 'fetch_remote_json') return invoke(cmd, args);
        window.__catalogueFetches.push(args.url);
        if (Object.prototype.hasOwnProperty.call(answers, args.url)) return Promise.resolve(answers[args.url]);
        return Promise.reject('请求失败: error sending request for url (' + args.url + ')');
      };
    },
    [origin, texts],
  );
}

/** Serves the sample catalogue's files under `origin` (a path below the page's own server). */
export async function serveSampleFiles(page, origin) {
  await page.route(`${origin}/**`, async (route) => {
    const path = normalize(decodeURIComponent(new URL(route.request().url()).pathname.slice(new URL(origin).pathname.length)));
    try {
      if (path.includes('..')) throw new Error('outside the sample folder');
      const body = await readFile(join(SAMPLE, path));
      await route.fulfill({ status: 200, body, contentType: TYPES[extname(path)] ?? 'application/octet-stream' });
    } catch {
      await route.fulfill({ status: 404, body: '' });
    }
  });
}
