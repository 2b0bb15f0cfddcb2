// The settings page and the message centre in the real program: the download folder is changed
// through the native folder picker, the system information is the OS service's, theme and
// language survive a restart, and a toast is kept as a message that can be read and cleared.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { promisify } from 'node:util';

import { By, Key } from 'selenium-webdriver';

import { Program, buildDir, newHome, sleep, waitFor } from '../support/program.js';

const run = promisify(execFile);

// GTK's folder chooser opens in "Recent" unless told otherwise, and there a typed path is never
// taken: the keyfile settings backend tells it to start in the working folder.
function userWithFolderChooserSettings() {
  const home = newHome();
  const settings = join(home, '.config', 'glib-2.0', 'settings');
  mkdirSync(settings, { recursive: true });
  writeFileSync(join(settings, 'keyfile'), "[org/gtk/settings/file-chooser]\nstartup-mode='cwd'\n");
  return home;
}

async function launch(home, env = {}) {
  const program = await Program.launch({ home, env: { GSETTINGS_BACKEND: 'keyfile', ...env } });
  await program.pageLoaded();
  await waitFor(() => program.driver.executeScript("return !!document.querySelector('[data-testid=\"empty-state\"]')"), {
    what: 'the empty catalogue view',
  });
  return program;
}

const script = (program, code, ...args) => program.driver.executeScript(code, ...args);
const byTestId = (program, id) => program.driver.findElement(By.css(`[data-testid="${id}"]`));
const textOf = (program, id) =>
  script(program, 'return document.querySelector(`[data-testid="${arguments[0]}"]`)?.textContent ?? null', id);

async function openSettings(program) {
  // The settings item is the last of the sidebar.
  const items = await program.driver.findElements(By.css('[data-sidebar] [data-selected]'));
  await items[items.length - 1].click();
  await waitFor(() => script(program, "return !!document.querySelector('[data-testid=\"settings-page\"]')"), {
    what: 'the settings page',
  });
}

// Types the folder into GTK's chooser through the X test extension (synthetic events sent to a
// window are ignored by GTK): the location entry, the path, then Return to open the folder and
// Return to choose it.
async function pickFolderInNativeChooser(program, folder) {
  const [id] = await waitFor(() => program.windowIds('选择下载目录', { onlyVisible: true }).then((ids) => ids.length && ids), {
    what: 'the folder chooser',
  });
  const xdotool = (...args) => run('xdotool', args, { env: program.env });
  await xdotool('windowfocus', '--sync', id);
  await xdotool('key', 'ctrl+l');
  await xdotool('type', '--delay', '20', folder);
  await xdotool('key', 'Return');
  await sleep(800);
  await xdotool('key', 'Return');
}

// The whole screen, cut to the window (bare Xvfb has no window manager, so no frame).
async function screenshotOfWindow(program, path) {
  const id = await program.windowId();
  const { stdout } = await run('xdotool', ['getwindowgeometry', '--shell', id], { env: program.env });
  const geometry = Object.fromEntries(stdout.trim().split('\n').map((line) => line.split('=')));
  const crop = `${geometry.WIDTH}x${geometry.HEIGHT}+${geometry.X}+${geometry.Y}`;
  await run('import', ['-window', 'root', '-crop', crop, '+repage', path], { env: program.env });
}

// The mean lightness, 0 (black) to 1 (white), of the element as the web view draws it: the
// view's picture cut to the element's box (the driver's picture of one element comes out black).
async function meanLightness(program, element) {
  await script(program, "arguments[0].scrollIntoView({ block: 'center' })", element);
  const box = await script(program, 'return arguments[0].getBoundingClientRect().toJSON()', element);
  const shot = join(newHome(), 'view.png');
  writeFileSync(shot, Buffer.from(await program.driver.takeScreenshot(), 'base64'));
  const crop = `${Math.round(box.width)}x${Math.round(box.height)}+${Math.round(box.left)}+${Math.round(box.top)}`;
  const { stdout } = await run('convert', [shot, '-crop', crop, '+repage', '-colorspace', 'Gray', '-format', '%[fx:mean]', 'info:']);
  return Number(stdout);
}

describe('settings page and message centre in the program', () => {
  it('draws the language drop-down in the colours of the dark theme, not in the toolkit\'s light box', async () => {
    const program = await launch(newHome());
    try {
      await openSettings(program);
      await byTestId(program, 'theme-dark').click();
      await waitFor(() => script(program, "return localStorage.getItem('theme') === 'dark'"), { what: 'the dark theme' });
      const select = await byTestId(program, 'language-select');
      let lightness;
      await waitFor(async () => (lightness = await meanLightness(program, select)) < 0.4, {
        timeout: 5000,
        what: 'a dark drop-down (its light text on a dark box)',
      }).catch((error) => {
        throw new Error(`${error.message}: the drop-down's mean lightness is ${lightness}`);
      });
    } finally {
      await program.quit();
    }
  });

  it('changes the folder through the native picker, shows the OS facts and keeps theme and language', async () => {
    const home = userWithFolderChooserSettings();
    const folder = join(home, 'Downloads', 'my apps');
    mkdirSync(folder, { recursive: true });

    // The first run draws without compositing, so that the display's root window (and with it
    // the screenshot for the README) shows what the web view draws; the second run draws as usual.
    let program = await launch(home, { WEBKIT_DISABLE_COMPOSITING_MODE: '1' });
    try {
      await openSettings(program);
      await waitFor(async () => (await textOf(program, 'download-directory')) === join(home, 'quorin'), {
        what: 'the default download folder',
      });

      // System information: exactly what the OS service places and answers.
      const service = await script(program, 'return window.__QUORIN_OS__');
      const locale = await program.invoke('plugin:os|locale');
      await waitFor(async () => (await textOf(program, 'system-platform')) !== '检测中...', { what: 'the system information' });
      const cards = {};
      for (const key of ['platform', 'arch', 'version', 'osType', 'locale']) cards[key] = await textOf(program, `system-${key}`);
      assert.deepEqual(cards, {
        platform: service.platform,
        arch: service.arch,
        version: service.version || '未知',
        osType: service.os_type,
        locale: locale.ok || '未知',
      });
      assert.equal(service.platform, 'linux');

      // The WebKitGTK branch: the container carries the rendering fixes.
      assert.match(await script(program, "return document.querySelector('[data-testid=\"settings-page\"]').style.transform"), /translateZ/);

      // A preset background: the layout box shows it under the veil.
      await byTestId(program, 'background-bg2').click();
      await waitFor(
        () => script(program, "return document.querySelector('[data-app-container]').style.backgroundImage.startsWith('url(\"data:image/svg')"),
        { what: 'the background picture' },
      );
      await script(program, "document.querySelector('[data-testid=\"settings-background\"]').scrollIntoView()");
      await sleep(600); // the veil's and the tiles' transitions
      await screenshotOfWindow(program, join(buildDir, 'settings.png'));

      // The opacity slider by keyboard: committed once it rests, and the veil follows.
      const slider = await byTestId(program, 'opacity-slider');
      await slider.sendKeys(Key.ARROW_LEFT, Key.ARROW_LEFT, Key.ARROW_LEFT, Key.ARROW_LEFT);
      await waitFor(() => script(program, "return localStorage.getItem('backgroundOpacity') === '0.6'"), {
        what: 'the stored opacity',
      });
      await waitFor(
        () =>
          script(
            program,
            "return getComputedStyle(document.querySelector('[data-app-container]'), '::before').backgroundColor === 'rgba(245, 245, 247, 0.6)'",
          ),
        { what: 'the veil at the new opacity' },
      );

      await byTestId(program, 'choose-download-directory').click();
      await pickFolderInNativeChooser(program, folder);
      await waitFor(async () => (await textOf(program, 'download-directory')) === folder, { what: 'the chosen folder' });
      assert.deepEqual(await program.invoke('get_download_directory'), { ok: folder });
      const config = JSON.parse(readFileSync(join(home, '.config', 'Quillpost', 'download_config.json'), 'utf8'));
      assert.equal(config.download_directory, folder);

      await byTestId(program, 'theme-dark').click();
      await program.driver.findElement(By.css('[data-testid="language-select"] option[value="en-US"]')).click();
      await waitFor(async () => (await script(program, "return document.querySelector('main h2').textContent")) === 'Settings', {
        what: 'the English heading',
      });
      await waitFor(() => script(program, "return localStorage.getItem('theme') === 'dark'"), { what: 'the stored theme' });
    } finally {
      await program.quit();
    }

    program = await launch(home);
    try {
      const shown = await script(
        program,
        `return {
          heading: document.querySelector('main h2').textContent,
          background: document.documentElement.style.getPropertyValue('--app-bg-color'),
        }`,
      );
      assert.deepEqual(shown, { heading: 'All Apps', background: '#1d1d1f' });
      await openSettings(program);
      assert.equal(await byTestId(program, 'theme-dark').isSelected(), true);
      assert.equal(await script(program, "return document.querySelector('[data-testid=\"language-select\"]').value"), 'en-US');
      await waitFor(async () => (await textOf(program, 'download-directory')) === folder, { what: 'the stored folder' });

      // The success toast of the folder choice was kept as a message of the first run. The
      // settings page holds the content area before any overlay: back to the catalogue first.
      await program.driver.findElement(By.css('[data-sidebar] [data-selected]')).click();
      await program.driver.findElement(By.css('button[title="消息中心"]')).click();
      await waitFor(() => script(program, "return !!document.querySelector('[data-testid=\"message-card\"]')"), {
        what: 'the message centre',
      });
      const card = () =>
        script(
          program,
          `const card = document.querySelector('[data-testid="message-card"]');
           return { title: card.firstChild.textContent, text: card.textContent, read: card.dataset.read };`,
        );
      const first = await card();
      assert.equal(first.title, '操作成功');
      assert.match(first.text, /下载目录设置成功！/);
      assert.equal(first.read, 'false');
      await byTestId(program, 'message-card').click();
      await waitFor(async () => (await card()).read === 'true', { what: 'the message to be read' });
      await program.driver.findElement(By.xpath("//button[text()='清空消息']")).click();
      await waitFor(() => script(program, "return !!document.querySelector('[data-testid=\"message-empty\"]')"), {
        what: 'the empty message centre',
      });
      assert.equal(await script(program, "return localStorage.getItem('quillpost_messages')"), '[]');
    } finally {
      await program.quit();
    }
  });
});
