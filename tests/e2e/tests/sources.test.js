// Catalogue sources in the real program: a source added by its address on the sample server is
// kept across a restart and goes when it is deleted through the native confirmation; its apps
// join the catalogue, and the manager stays reachable while the catalogue is full.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { after, before, describe, it } from 'node:test';

import { By } from 'selenium-webdriver';

import { Program, buildDir, newHome, root, waitFor } from '../support/program.js';

// The catalogue views replace this stand-in; until then the catalogue shows no apps.

async function startSampleServer() {
  const server = spawn(join(buildDir, 'quorin-test-server'), ['--root', join(root, 'tests/fixtures/catalogue')], {
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const { value } = await createInterface({ input: server.stdout })[Symbol.asyncIterator]().next();
  return { server, origin: `http://127.0.0.1:${Number(value)}` };
}

const script = (program, source, ...args) => program.driver.executeScript(source, ...args);

async function withProgram(home, origin, body) {
  const program = await Program.launch({ home, env: { QUORIN_UPDATE_SERVER: origin } });
  try {
    await program.pageLoaded();
    await body(program);
  } finally {
    await program.quit();
  }
}

async function openManager(program) {
  const entry = await waitFor(() => script(program, "return document.querySelector('[data-testid=\"open-source-manager\"]')"), {
    what: 'the source manager entry beside the title',
  });
  await entry.click();
  await waitFor(() => script(program, "return !!document.querySelector('[data-testid=\"source-manager\"]')"), {
    timeout: 30000,
    what: 'the source manager',
  });
}

const cards = (program) =>
  script(
    program,
    `return [...document.querySelectorAll('[data-testid="source-card"]')].map((card) =>
       ['source-name', 'source-address-line'].map((id) => card.querySelector('[data-testid="' + id + '"]').textContent))`,
  );

const cardCount = (program) => script(program, "return document.querySelectorAll('[data-testid=\"source-card\"]').length");

// Adds the address and waits for its card; a refusal fails the test with the page's reason.
async function addAddress(program, address) {
  const before = await cardCount(program);
  await program.driver.findElement(By.css('#source-address')).sendKeys(address);
  await program.driver.findElement(By.css('[data-testid="source-address-form"] button[type="submit"]')).click();
  await waitFor(
    async () => {
      const refused = await script(program, "return document.querySelector('[data-testid=\"source-error\"]')?.textContent");
      if (refused) throw new Error(`the address was refused: ${refused}`);
      return (await cardCount(program)) === before + 1;
    },
    { timeout: 30000, what: 'the address to pass' },
  );
}

async function deleteFirstSource(program) {
  const before = await cardCount(program);
  await script(program, "document.querySelector('[data-testid=\"source-card\"] button:last-child').click()");
  await program.answerDialog('澜岳应用中心', ['Return']);
  await waitFor(async () => (await cardCount(program)) === before - 1, { what: 'the source to go' });
}

async function showAllApps(program) {
  await script(program, "document.querySelector('[data-sidebar] [data-selected]').click()");
}

// The text of the page's content; cards out of view are not laid out, so innerText would leave
// them out.
const pageText = (program) => script(program, 'return document.body.textContent');
const storedSources = (program) => script(program, "return JSON.parse(localStorage.getItem('appSources') ?? 'null')");

// A catalogue file of `count` apps with Chinese names and no icons, put into the manager's file
// chooser as the user would pick it; answers the file's size in bytes.
const importGeneratedCatalogue = (program, count) =>
  script(
    program,
    `const apps = [];
     for (let i = 0; i < arguments[0]; i++) {
       apps.push({ id: 'gen-' + i, name: '生成的示例应用 ' + i, description: '用来检查导入大目录时本地存储是否够用的示例应用，第 ' + i + ' 个',
         price: 0, downloadUrl: 'http://127.0.0.1:9/files/generated-app-' + i + '-setup.exe', version: '1.0.' + i });
     }
     const file = new File([JSON.stringify(apps)], 'generated.json', { type: 'application/json' });
     const chosen = new DataTransfer();
     chosen.items.add(file);
     const input = document.querySelector('[data-testid="source-file-input"]');
     input.files = chosen.files;
     input.dispatchEvent(new Event('change', { bubbles: true }));
     return file.size;`,
    count,
  );

describe('catalogue sources in the program', () => {
  let sample;
  before(async () => {
    sample = await startSampleServer();
  });
  after(() => sample.server.kill());

  it('adds a source by its address, keeps it across a restart and deletes it after the native confirmation', async () => {
    const home = newHome();
    const address = `${sample.origin}/store/sources/extra.json`;
    await withProgram(home, sample.origin, async (program) => {
      await openManager(program);
      await addAddress(program, address);
      assert.deepEqual(await cards(program), [[`127.0.0.1/extra`, `📄 ${address}`]]);
    });
    await withProgram(home, sample.origin, async (program) => {
      await openManager(program);
      assert.deepEqual(await cards(program), [[`127.0.0.1/extra`, `📄 ${address}`]]);
      const [source] = await storedSources(program);
      assert.deepEqual([source.url, source.isLocalBlob, source.enabled], [address, false, true]);
      await deleteFirstSource(program);
      assert.deepEqual(await storedSources(program), []);
    });
  });

  it('says in Chinese why an imported catalogue does not fit in local storage, and stores none of it', async () => {
    await withProgram(newHome(), sample.origin, async (program) => {
      await openManager(program);
      const size = await importGeneratedCatalogue(program, 6000);
      assert.ok(size < 2 * 1024 * 1024, `the file is ${size} bytes, far below the 10 MiB a catalogue may have`);
      const refusal = await waitFor(
        () => script(program, "return document.querySelector('[data-testid=\"source-error\"]')?.textContent"),
        { timeout: 30000, what: 'the refusal' },
      );
      assert.match(refusal, /^本地存储空间不足，无法保存软件源/);
      assert.match(refusal, /约 \d+(\.\d)? MB/);
      assert.equal(await cardCount(program), 0);
      assert.deepEqual(
        await script(program, "return [localStorage.getItem('appSources'), localStorage.getItem('blobSources')]"),
        [null, null],
      );
    });
  });

  it(
    "shows a source's apps in the catalogue across a restart, drops them with the source, and reaches the manager from a full catalogue",
    async () => {
      const home = newHome();
      const defaultApp = '像素画板';
      const sourceApps = ['星图测绘', '潮汐计时器'];
      // The catalogue stays drawn under every page, so what it shows is waited for, the apps that
      // must have gone too: a load of the catalogue again replaces it only when it ends.
      const catalogueShows = (program, names, gone = []) =>
        waitFor(
          async () => {
            const text = await pageText(program);
            return names.every((name) => text.includes(name)) && !gone.some((name) => text.includes(name));
          },
          { timeout: 30000, what: `the catalogue to show ${names.join(', ')}${gone.length ? ` without ${gone.join(', ')}` : ''}` },
        );

      await withProgram(home, sample.origin, async (program) => {
        await catalogueShows(program, [defaultApp]);
        assert.equal(await script(program, "return !!document.querySelector('[data-testid=\"empty-state\"]')"), false);
        await openManager(program);
        await addAddress(program, `${sample.origin}/store/sources/extra.json`);
        await addAddress(program, `${sample.origin}/store/sources/needs-category.json`);
        await showAllApps(program);
        await catalogueShows(program, [defaultApp, ...sourceApps, 'Harbor Notes']);
      });
      await withProgram(home, sample.origin, async (program) => {
        await catalogueShows(program, [defaultApp, ...sourceApps, 'Harbor Notes']);
        await openManager(program);
        await deleteFirstSource(program);
        await showAllApps(program);
        await catalogueShows(program, [defaultApp, 'Harbor Notes'], sourceApps);
      });
    },
  );
});
