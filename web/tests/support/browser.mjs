// Debian's chromium, driven by playwright-core, against the built page on a loopback server.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { bridgeDoubleScript } from './bridgeDouble.mjs';

const ARGS = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/** A browser with a fresh profile; `close` removes the profile again. */
export async function launchBrowser() {
  const profile = await mkdtemp(join(tmpdir(), 'quorin-page-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: '/usr/bin/chromium',
    args: ARGS,
    headless: true,
    viewport: { width: 1280, height: 720 },
    locale: 'zh-CN',
  });
  return {
    context,
    async close() {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

/**
 * A page in `context` with the bridge double (and the OS facts `os`, by default this machine's
 * kind) and, optionally, a browser language. Requests to anything but the loopback server are
 * refused, so nothing leaves the machine. Console errors are collected in `page.consoleErrors`,
 * warnings in `page.consoleWarnings`.
 * The page loads its catalogue as it starts: an empty one, unless `answers` names another; every
 * picture passes the core's check unchanged, unless `answers` says otherwise.
 */
export async function openPage(context, { baseUrl, answers = {}, os, languages, before } = {}) {
  const page = await context.newPage();
  page.consoleErrors = [];
  page.consoleWarnings = [];
  page.on('console', (message) => {
    if (message.type() === 'error') page.consoleErrors.push(message.text());
    if (message.type() === 'warning') page.consoleWarnings.push(message.text());
  });
  page.on('pageerror', (error) => page.consoleErrors.push(String(error)));
  await page.route('**/*', (route) => {
    const url = route.request().url();
    if (url.startsWith(baseUrl) || url.startsWith('data:')) return route.continue();
    return route.abort('blockedbyclient');
  });
  if (languages) {
    await page.addInitScript((list) => {
      Object.defineProperty(navigator, 'languages', { get: () => list });
      Object.defineProperty(navigator, 'language', { get: () => list[0] });
    }, languages);
  }
  await page.addInitScript(bridgeDoubleScript({ fetch_remote_json: '[]', vet_picture: { __echo: 'url' }, ...answers }, os));
  if (before) await before(page);
  return page;
}

/**
 * Starts watching `page` for `text`, and returns a function whose promise ends once the text has
 * been in the document since. A status that stands for a moment (a loading text, a "connected"
 * shown for 2 s) can fall between two polls of a locator when the machine is busy.
 */
export async function watchForText(page, text) {
  await page.evaluate((wanted) => {
    const shown = (window.__shownTexts ??= new Set());
    shown.delete(wanted);
    const observer = new MutationObserver(() => {
      if (!document.body.textContent.includes(wanted)) return;
      shown.add(wanted);
      observer.disconnect();
    });
    observer.observe(document.body, { childList: true, subtree: true, characterData: true });
  }, text);
  return () => page.waitForFunction((wanted) => window.__shownTexts.has(wanted), text);
}

export async function unexpectedBridgeCalls(page) {
  return page.evaluate(() => window.__unexpectedBridgeCalls);
}
