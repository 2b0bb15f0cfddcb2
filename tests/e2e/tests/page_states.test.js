// States of the page that must not stick in the real program: a build whose file the user
// deleted can be downloaded again from its own button, and an uploaded background (a full-size
// picture of about 3 MB, near what the origin's local storage holds) is still the background
// after a restart.
import assert from 'node:assert/strict';
import { existsSync, readFileSync, rmSync } from 'node:fs';
import { join } from 'node:path';
import { describe, it } from 'node:test';
import { crc32, deflateSync } from 'node:zlib';

import { Program, newHome, root, waitFor } from '../support/program.js';
import { startSampleServer } from '../support/sampleServer.js';

const script = (program, code, ...args) => program.driver.executeScript(code, ...args);

function pngChunk(type, data) {
  const head = Buffer.alloc(8);
  head.writeUInt32BE(data.length, 0);
  head.write(type, 4, 'latin1');
  const sum = Buffer.alloc(4);
  sum.writeUInt32BE(crc32(Buffer.concat([head.subarray(4), data])), 0);
  return Buffer.concat([head, data, sum]);
}

// A 1920 × 1080 RGB picture, every other row noise (which does not compress) and the rest a
// gradient: about 3.0 MB, just under the page's 3 MB limit for an upload.
function noisyPicture() {
  const width = 1920;
  const height = 1080;
  const stride = width * 3 + 1;
  const rows = Buffer.alloc(stride * height);
  let seed = 0x2545f491;
  for (let y = 0; y < height; y++) {
    const noisy = y % 2 === 0 && y < 1040;
    for (let x = 0; x < width * 3; x++) {
      if (noisy) {
        seed ^= seed << 13;
        seed ^= seed >>> 17;
        seed ^= seed << 5;
      }
      rows[y * stride + 1 + x] = noisy ? seed & 0xff : (x + y) & 0xff;
    }
  }
  const header = Buffer.alloc(13);
  header.writeUInt32BE(width, 0);
  header.writeUInt32BE(height, 4);
  header[8] = 8; // bits per channel
  header[9] = 2; // RGB
  const signature = Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]);
  return Buffer.concat([signature, pngChunk('IHDR', header), pngChunk('IDAT', deflateSync(rows)), pngChunk('IEND', Buffer.alloc(0))]);
}

async function showsCatalogueOrEmptyView(program) {
  await program.pageLoaded();
  await waitFor(
    () => script(program, "return !!document.querySelector('[data-testid=\"empty-state\"], [data-testid=\"app-card\"]')"),
    { what: 'the catalogue view' },
  );
}

describe('a build whose file was deleted', () => {
  it('is idle again after a press on its button and downloads again', async () => {
    const sample = await startSampleServer();
    const home = newHome();
    const program = await Program.launch({ home, updateServer: sample.origin });
    try {
      await showsCatalogueOrEmptyView(program);
      await script(
        program,
        `[...document.querySelectorAll('[data-testid="app-card"]')]
           .find((card) => card.querySelector('.app-name').textContent === '本地模型运行器').click()`,
      );
      await waitFor(() => script(program, "return !!document.querySelector('[data-testid=\"version-selector\"]')"), {
        what: 'the version selector',
      });
      await script(program, "[...document.querySelectorAll('[aria-pressed]')].find((tab) => tab.textContent === 'Linux').click()");
      const key = 'model-runner_linux_x64_deb';
      const state = () => script(program, 'return window.__quorinDownloads.controller.getDownloadState(arguments[0])', key);
      const button = () =>
        script(program, "const b = document.querySelector('[data-testid=\"variant-download\"]'); return { status: b.dataset.status, disabled: b.disabled }");
      const press = () => script(program, "document.querySelector('[data-testid=\"variant-download\"]').click()");
      const fixture = readFileSync(join(root, 'tests/fixtures/catalogue/files/model-runner-0.3_amd64.deb'));

      await press();
      const done = await waitFor(async () => {
        const now = await state();
        return now.status === 'completed' && now;
      }, { what: 'the build to complete' });
      assert.deepEqual(readFileSync(done.filePath), fixture);
      assert.deepEqual(await button(), { status: 'completed', disabled: false });

      rmSync(done.filePath);
      await press();
      await waitFor(async () => (await state()).status === 'idle', { what: 'the build to be idle again' });
      assert.deepEqual(await state(), { ...done, status: 'idle', progress: 0, filePath: null, taskId: null });
      await waitFor(async () => (await button()).status === 'idle', { what: 'the button to offer the download' });
      const toasts = await script(program, "return [...document.querySelectorAll('[data-testid=\"toast\"]')].map((t) => t.textContent)");
      assert.ok(toasts.some((text) => text.includes('文件已被删除，请重新下载')), JSON.stringify(toasts));

      await press();
      const again = await waitFor(async () => {
        const now = await state();
        return now.status === 'completed' && now;
      }, { what: 'the second download to complete' });
      assert.notEqual(again.taskId, done.taskId);
      assert.ok(existsSync(again.filePath));
      assert.deepEqual(readFileSync(again.filePath), fixture);
    } finally {
      await program.quit();
      sample.stop();
    }
  });
});

describe('an uploaded background', () => {
  it('is the background after a restart', async () => {
    const picture = noisyPicture();
    assert.ok(picture.length > 2.9e6 && picture.length <= 3 * 1024 * 1024, `${picture.length} bytes`);
    const dataUrl = `data:image/png;base64,${picture.toString('base64')}`;
    const home = newHome();
    const background = (program) =>
      script(
        program,
        `const box = document.querySelector('[data-app-container]');
         return box.style.backgroundImage === 'url("' + arguments[0] + '")';`,
        dataUrl,
      );

    let program = await Program.launch({ home });
    try {
      await showsCatalogueOrEmptyView(program);
      const items = await program.driver.findElements({ css: '[data-sidebar] [data-selected]' });
      await items[items.length - 1].click();
      await waitFor(() => script(program, "return !!document.querySelector('[data-testid=\"background-file\"]')"), {
        what: 'the settings page',
      });
      // The file as the file picker would hand it to the page.
      await script(
        program,
        `const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
         const files = new DataTransfer();
         files.items.add(new File([bytes], 'noisy.png', { type: 'image/png' }));
         const input = document.querySelector('[data-testid="background-file"]');
         input.files = files.files;
         input.dispatchEvent(new Event('change', { bubbles: true }));`,
        picture.toString('base64'),
      );
      await waitFor(() => background(program), { what: 'the upload as the background', timeout: 30000 });
      const toasts = await script(program, "return [...document.querySelectorAll('[data-testid=\"toast\"]')].map((t) => t.textContent)");
      assert.deepEqual(toasts, []);
    } finally {
      await program.quit();
    }

    program = await Program.launch({ home });
    try {
      await showsCatalogueOrEmptyView(program);
      await waitFor(() => background(program), { what: 'the stored picture as the background' });
      const drawn = await program.driver.executeAsyncScript(
        `const done = arguments[arguments.length - 1];
         const image = new Image();
         image.src = localStorage.getItem('customBackgroundImage');
         image.decode().then(() => done([image.naturalWidth, image.naturalHeight]), (error) => done(String(error)));`,
      );
      assert.deepEqual(drawn, [1920, 1080]);
      // Stored once: the background in use names the key that holds the picture.
      const stored = await script(
        program,
        `return { custom: localStorage.getItem('customBackgroundImage') === arguments[0], inUse: localStorage.getItem('backgroundImage') }`,
        dataUrl,
      );
      assert.deepEqual(stored, { custom: true, inUse: 'customBackgroundImage' });
    } finally {
      await program.quit();
    }
  });
});
