// The default catalogue: "/store/app.json" on the update server. The core places the server's
// origin on the page before the page's scripts run (window.__QUORIN_UPDATE_SERVER__); a page
// opened outside the program (the browser tests) falls back to the core's own default.

declare global {
  interface Window {
    __QUORIN_UPDATE_SERVER__?: string;
  }
}

const FALLBACK_UPDATE_SERVER = 'http://127.0.0.1:8080';

export const DEFAULT_SOURCE_NAME = '默认软件源';

/** The update server's origin as the core handed it over. */
export function updateServerOrigin(): string {
  const given = typeof window === 'undefined' ? undefined : window.__QUORIN_UPDATE_SERVER__;
  return typeof given === 'string' && given !== '' ? given : FALLBACK_UPDATE_SERVER;
}

export const DEFAULT_SOURCE_URL = `${updateServerOrigin()}/store/app.json`;
