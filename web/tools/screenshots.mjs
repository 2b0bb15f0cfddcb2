// Pictures of the built page (web/dist) in chromium for each language and theme, with a toast
// standing, into build/screenshots/page-LANGUAGE-THEME.png. A tool for looking, not a test:
// it checks nothing. Run it through scripts/page-screenshots.sh, which builds the page first.
import { mkdir } from 'node:fs/promises';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, openPage } from '../tests/support/browser.mjs';
import { startStaticServer } from '../tests/support/staticServer.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const DIST = join(here, '..', 'dist');
const SCREENSHOTS = join(here, '..', '..', 'build', 'screenshots');

await mkdir(SCREENSHOTS, { recursive: true });
const browser = await launchBrowser();
try {
  for (const language of ['zh-CN', 'en-US']) {
    for (const theme of ['light', 'dark']) {
      const server = await startStaticServer(DIST);
      const prepare = (page) =>
        page.addInitScript(
          ([lang, look]) => {
            localStorage.setItem('language', lang);
            localStorage.setItem('theme', look);
            localStorage.setItem('sidebarCollapsed', 'false');
          },
          [language, theme],
        );
      const page = await openPage(browser.context, { baseUrl: server.url, before: prepare });
      try {
        await page.goto(server.url);
        await page.getByTestId('empty-state').waitFor();
        await page.evaluate(() => window.showSuccess('示例通知', undefined, { autoClose: false }));
        await page.waitForTimeout(600);
        const file = join(SCREENSHOTS, `page-${language}-${theme}.png`);
        await page.screenshot({ path: file });
        console.log(file);
      } finally {
        await page.close();
        await server.close();
      }
    }
  }
} finally {
  await browser.close();
}
