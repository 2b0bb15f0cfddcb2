// Catalogue documents served through the fake bridge by address: a text, or the core's error
// text for a rejected fetch; any other address answers as a 404 does.
import { installFakeBridge } from '../../../platform/__tests__/fakeBridge';

export type Served = string | { reject: string };

export const NOT_FOUND = 'HTTP错误: 404 Not Found';

export function serveCatalogues(bodies: Record<string, Served>) {
  return installFakeBridge({
    fetch_remote_json: ({ url }) => {
      const body = bodies[String(url)];
      if (body === undefined) return Promise.reject(NOT_FOUND);
      return typeof body === 'string' ? body : Promise.reject(body.reject);
    },
  });
}

export const fetchedUrls = (bridge: ReturnType<typeof serveCatalogues>) => bridge.calls.map((call) => call.args.url);

/** A complete app: every required key, a category and an icon of its own. */
export function catalogueApp(id: number, extra: Record<string, unknown> = {}) {
  return {
    id: `app-${id}`,
    name: `Sample ${id}`,
    description: 'A sample app',
    price: 0,
    downloadUrl: `http://127.0.0.1:9/files/${id}.exe`,
    category: 'software',
    icon: `http://127.0.0.1:9/icons/${id}.png`,
    ...extra,
  };
}

/** Waits that return at once, recorded. */
export function instantWaits() {
  const waited: number[] = [];
  return { waited, wait: (ms: number) => (waited.push(ms), Promise.resolve()) };
}
