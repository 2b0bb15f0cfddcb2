// The downloads UI in the built page, in chromium, against the double of the core's bridge: the
// download manager page with its list, events, buttons and dialog; the flash messages and the
// hidden progress widget; and, once the catalogue's views are in the page, a card's button.
import assert from 'node:assert/strict';
import { dirname, join } from 'node:path';
import { after, before, describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';
import { launchBrowser, openPage, unexpectedBridgeCalls } from './support/browser.mjs';
import { startStaticServer } from './support/staticServer.mjs';

const DIST = join(dirname(fileURLToPath(import.meta.url)), '..', 'dist');

let browser;
before(async () => {
  browser = await launchBrowser();
});
after(() => browser.close());

async function withPage(answers, body, { before: prepare } = {}) {
  const server = await startStaticServer(DIST);
  const page = await openPage(browser.context, {
    baseUrl: server.url,
    languages: ['zh-CN'],
    answers: { 'plugin:event|listen': 1, 'plugin:event|unlisten': null, ...answers },
    before: prepare,
  });
  try {
    await page.goto(server.url);
    await page.getByTestId('empty-state').waitFor();
    await body(page);
  } finally {
    await page.close();
    await server.close();
  }
}

function task(fields) {
  return {
    id: 'download_1',
    url: 'http://127.0.0.1:9/files/a.zip',
    file_name: 'a.zip',
    file_path: '/home/u/quorin/a.zip',
    total_size: 0,
    downloaded_size: 0,
    status: 'Pending',
    progress: 0,
    speed: '0.0 B/s',
    created_at: 1,
    copy_count: 0,
    is_copy: false,
    original_id: null,
    ...fields,
  };
}

const setAnswer = (page, cmd, value) => page.evaluate(([c, v]) => (window.__bridgeAnswers[c] = v), [cmd, value]);
const callsOf = (page, cmd) =>
  page.evaluate((c) => window.__bridgeCalls.filter((call) => call.cmd === c).map((call) => call.args), cmd);

/** Delivers a core event to the page's listeners of it. */
function emit(page, event, payload) {
  return page.evaluate(
    ([name, body]) => {
      for (const call of window.__bridgeCalls.filter((c) => c.cmd === 'plugin:event|listen' && c.args.event === name)) {
        window.__QUORIN_BRIDGE__.dispatchCallback(call.args.handler, { event: name, id: 1, payload: body });
      }
    },
    [event, payload],
  );
}

async function openManager(page) {
  await page.locator('button[title="下载管理"]').click();
  await page.getByTestId('download-manager').waitFor();
  // Every subscription is in place before a test emits.
  await page.waitForFunction(() => window.__bridgeCalls.filter((c) => c.cmd === 'plugin:event|listen').length === 5);
}

const cards = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('[data-task-id]')].map((card) => ({
      id: card.dataset.taskId,
      status: card.querySelector('[data-role="status"]').textContent,
      info: [...card.querySelector('[data-role="info"]').children].map((item) => item.textContent),
      actions: card.lastElementChild.textContent,
      border: getComputedStyle(card).borderLeftColor,
      fill: card.querySelector('[data-role="fill"]').style.width,
    })),
  );

// The toasts on screen, as "type: message", oldest first.
const toastTexts = (page) =>
  page.evaluate(() =>
    [...document.querySelectorAll('[data-testid="toast"]')]
      .map((toast) => `${toast.dataset.type}: ${toast.children[1]?.textContent ?? ''}`)
      .sort(),
  );
const waitForToast = (page, text) =>
  page.waitForFunction(
    (wanted) =>
      [...document.querySelectorAll('[data-testid="toast"]')].some(
        (toast) => `${toast.dataset.type}: ${toast.children[1]?.textContent ?? ''}` === wanted,
      ),
    text,
  );

describe('the download manager page', () => {
  it('lists every task with its label, colour, figures, buttons and badges', async () => {
    const tasks = [
      task({ id: 'new' }),
      task({ id: 'running', status: 'Downloading', progress: 42.45, downloaded_size: 1280, total_size: 1048576, speed: '' }),
      task({ id: 'done', status: 'Completed', progress: 100, file_name: 'setup.EXE', copy_count: 3, downloaded_size: 1024, total_size: 1024 }),
      task({ id: 'done_copy_1', status: 'Failed', is_copy: true, file_name: 'setup_副本1.EXE' }),
      task({ id: 'odd', status: 'Error' }),
    ];
    await withPage({ get_download_tasks: tasks }, async (page) => {
      await openManager(page);
      await page.locator('[data-task-id]').first().waitFor();
      assert.deepEqual(await cards(page), [
        { id: 'new', status: '等待中', info: ['0.0%', '0 B / 0 B', '0.0 B/s'], actions: '开始', border: 'rgb(108, 117, 125)', fill: '0%' },
        { id: 'running', status: '下载中', info: ['42.5%', '1.3 KB / 1 MB', '0.0 B/s'], actions: '暂停取消', border: 'rgb(0, 123, 255)', fill: '42.45%' },
        { id: 'done', status: '已完成', info: ['100.0%', '1 KB / 1 KB', '0.0 B/s'], actions: '运行安装程序创建副本删除副本数: 3', border: 'rgb(40, 167, 69)', fill: '100%' },
        { id: 'done_copy_1', status: '下载失败', info: ['0.0%', '0 B / 0 B', '0.0 B/s'], actions: '创建副本删除副本', border: 'rgb(220, 53, 69)', fill: '0%' },
        { id: 'odd', status: 'Error', info: ['0.0%', '0 B / 0 B', '0.0 B/s'], actions: '', border: 'rgb(108, 117, 125)', fill: '0%' },
      ]);
      assert.equal(await page.getByText('下载管理器', { exact: true }).count(), 1);
      assert.deepEqual(page.consoleErrors, []);
      assert.deepEqual(await unexpectedBridgeCalls(page), []);
    });
  });

  it('shows "暂无下载任务" when the core holds nothing or the list cannot be read', async () => {
    await withPage({ get_download_tasks: { __reject: '读取失败' } }, async (page) => {
      await openManager(page);
      await page.getByText('暂无下载任务').waitFor();
      assert.equal(await page.getByRole('button', { name: '添加下载' }).count(), 1);
    });
  });

  it("follows the core's events on top of its list", async () => {
    await withPage(
      { get_download_tasks: [task({ id: 'a', status: 'Downloading', progress: 10 })] },
      async (page) => {
        await openManager(page);
        await page.locator('[data-task-id="a"]').waitFor();
        await emit(page, 'download_progress', task({ id: 'a', status: 'Downloading', progress: 50, speed: '2.0 MB/s' }));
        await emit(page, 'download_progress', task({ id: 'b', status: 'Downloading', progress: 5 }));
        await emit(page, 'download_status_changed', task({ id: 'c', status: 'Paused' }));
        await emit(page, 'download_failed', task({ id: 'c', status: 'Failed', file_name: 'c.iso' }));
        await emit(page, 'download_completed', task({ id: 'a', status: 'Completed', progress: 100 }));
        // The page draws the last event in a render of its own, which a busy machine may delay.
        await page.locator('[data-task-id="a"] [data-role="status"]', { hasText: '已完成' }).waitFor();
        const shown = await cards(page);
        assert.deepEqual(shown.map((card) => [card.id, card.status, card.info[0]]), [
          ['a', '已完成', '100.0%'],
          ['b', '下载中', '5.0%'],
        ]);
        await waitForToast(page, 'error: 下载失败: c.iso');
        assert.deepEqual(await toastTexts(page), ['error: 下载失败: c.iso']);
      }
    );
  });

  it('deletes a task that a catalogue download started, and the app offers "下载" again', async () => {
    const answers = {
      create_download_task: 'download_7',
      start_download: null,
      get_download_progress: task({ id: 'download_7', status: 'Downloading', progress: 30 }),
      get_download_tasks: [task({ id: 'download_7', status: 'Completed' }), task({ id: 'download_8', status: 'Completed' })],
      remove_download_task: null,
    };
    await withPage(answers, async (page) => {
      const app = { id: 'pixel-paint', name: '像素画板', downloadUrl: 'http://127.0.0.1:9/files/pixel-paint-setup.exe' };
      await page.evaluate((a) => window.__quorinDownloads.controller.handleDownload(a), app);
      assert.equal(await page.evaluate(() => window.__quorinDownloads.controller.getDownloadState('pixel-paint').status), 'downloading');
      await openManager(page);
      await page.locator('[data-task-id="download_8"]').waitFor();

      // A task no catalogue download started leaves the app alone.
      await setAnswer(page, 'get_download_tasks', [task({ id: 'download_7', status: 'Completed' })]);
      await page.locator('[data-task-id="download_8"] button', { hasText: '删除' }).click();
      await page.locator('[data-task-id="download_8"]').waitFor({ state: 'detached' });
      assert.equal(await page.evaluate(() => window.__quorinDownloads.controller.getDownloadState('pixel-paint').status), 'downloading');

      await setAnswer(page, 'get_download_tasks', []);
      await page.locator('[data-task-id="download_7"] button', { hasText: '删除' }).click();
      await page.getByText('暂无下载任务').waitFor();
      assert.deepEqual(await callsOf(page, 'remove_download_task'), [{ taskId: 'download_8' }, { taskId: 'download_7' }]);
      await page.waitForFunction(() => window.__quorinDownloads.controller.getDownloadButtonText('pixel-paint') === '下载');
      assert.equal(JSON.parse(await page.evaluate(() => localStorage.getItem('downloadStates')))['pixel-paint'], undefined);
    });
  });

  it('makes copies from the prompt and refuses a count it cannot read', async () => {
    await withPage(
      {
        get_download_tasks: [task({ id: 'done', status: 'Completed' })],
        create_copy_download: ['done_copy_1', 'done_copy_2', 'done_copy_3'],
      },
      async (page) => {
        await openManager(page);
        const copyButton = page.locator('[data-task-id="done"] button', { hasText: '创建副本' });
        for (const [answer, expected] of [
          ['0x3', 'success: 成功创建 3 个副本'],
          ['0', 'error: 请输入有效的副本数量'],
          [null, 'error: 请输入有效的副本数量'],
        ]) {
          page.once('dialog', (dialog) => {
            assert.equal(dialog.message(), '请输入要创建的副本数量:');
            assert.equal(dialog.defaultValue(), '1');
            return answer === null ? dialog.dismiss() : dialog.accept(answer);
          });
          await copyButton.click();
          await waitForToast(page, expected);
          await page.evaluate(() => window.clearNotifications());
        }
        assert.deepEqual(await callsOf(page, 'create_copy_download'), [{ originalTaskId: 'done', copyCount: 3 }]);
      }
    );
  });

  it('adds a download through its dialog', async () => {
    await withPage(
      { get_download_tasks: [], create_download_task: { __reject: '无法写入下载目录' } },
      async (page) => {
        await openManager(page);
        await page.getByRole('button', { name: '添加下载' }).click();
        const dialog = page.getByRole('dialog', { name: '添加新下载' });
        await dialog.getByPlaceholder('请输入下载链接').fill('http://127.0.0.1:9/files/my tool.exe');
        assert.equal(await dialog.getByPlaceholder('请输入文件名').inputValue(), 'my%20tool.exe');
        // Neither Escape nor a click beside the box closes it.
        await page.keyboard.press('Escape');
        await page.mouse.click(5, 5);
        assert.equal(await dialog.count(), 1);

        await dialog.getByPlaceholder('请输入文件名').fill('');
        await dialog.getByRole('button', { name: '创建下载' }).click();
        await dialog.getByPlaceholder('请输入文件名').fill('tool.exe');
        await dialog.getByRole('button', { name: '创建下载' }).click();
        await waitForToast(page, 'error: 创建下载任务失败: 无法写入下载目录');
        assert.deepEqual(await toastTexts(page), [
          'error: 创建下载任务失败: 无法写入下载目录',
          'error: 请填写下载链接和文件名',
        ]);
        assert.equal(await dialog.count(), 1, 'a refused creation keeps the dialog');

        await setAnswer(page, 'create_download_task', 'download_9');
        await setAnswer(page, 'get_download_tasks', [task({ id: 'download_9', file_name: 'tool.exe' })]);
        await dialog.getByRole('button', { name: '创建下载' }).click();
        await page.locator('[data-task-id="download_9"]', { hasText: '等待中' }).waitFor();
        assert.equal(await dialog.count(), 0);
        assert.deepEqual((await callsOf(page, 'create_download_task')).at(-1), {
          url: 'http://127.0.0.1:9/files/my tool.exe',
          fileName: 'tool.exe',
        });
        // Opened again, the fields are empty.
        await page.getByRole('button', { name: '添加下载' }).click();
        assert.equal(await dialog.getByPlaceholder('请输入下载链接').inputValue(), '');
      }
    );
  });
});

describe('the add-download dialog', () => {
  it('lays its layer over the whole window: the sidebar is covered and a press there changes nothing', async () => {
    await withPage({ get_download_tasks: [] }, async (page) => {
      await openManager(page);
      await page.getByRole('button', { name: '添加下载' }).click();
      const address = page.getByRole('dialog', { name: '添加新下载' }).getByPlaceholder('请输入下载链接');
      await address.fill('http://127.0.0.1:9/files/tool.exe');
      // The sidebar's first and last items: all apps and the settings page.
      for (const item of [page.locator('[data-sidebar] [data-selected]').first(), page.locator('[data-sidebar] [data-selected]').last()]) {
        const box = await item.boundingBox();
        const point = { x: box.x + box.width / 2, y: box.y + box.height / 2 };
        const covered = await page.evaluate(
          ({ x, y }) => document.elementFromPoint(x, y)?.closest('[data-testid="add-download-dialog"]') != null,
          point,
        );
        assert.ok(covered, `the layer covers the sidebar at ${JSON.stringify(point)}`);
        await page.mouse.click(point.x, point.y);
      }
      assert.equal(await page.getByTestId('download-manager').count(), 1);
      assert.equal(await address.inputValue(), 'http://127.0.0.1:9/files/tool.exe');
      assert.equal(await page.locator('main h2').textContent(), '所有应用');
    });
  });
});

describe('the start of a download', () => {
  const app = { id: 'pixel-paint', name: '像素画板', downloadUrl: 'http://127.0.0.1:9/files/pixel-paint-setup.exe' };
  const flashes = (page) =>
    page.evaluate(() =>
      [...document.querySelectorAll('[data-flash-message]')].map((box) => {
        const place = box.getBoundingClientRect();
        return {
          text: box.textContent,
          colour: getComputedStyle(box).backgroundColor,
          right: Math.round(window.innerWidth - place.right),
          bottom: Math.round(window.innerHeight - place.bottom),
        };
      }),
    );

  it('flashes its outcome at the bottom right with the core\'s own text, and the progress widget stays hidden', async () => {
    const answers = {
      create_download_task: 'download_1',
      start_download: null,
      get_download_progress: task({ status: 'Downloading', progress: 20 }),
      // The page's own downloader is the last resort; here it cannot reach the host either.
      'plugin:http|fetch': { __reject: 'error sending request' },
    };
    await withPage(answers, async (page) => {
      await page.evaluate((a) => window.__quorinDownloads.controller.handleDownload(a), app);
      await page.locator('[data-flash-message]').first().waitFor();
      assert.deepEqual(await flashes(page), [{ text: '下载已开始: 像素画板', colour: 'rgb(40, 167, 69)', right: 20, bottom: 20 }]);
      await page.locator('[data-flash-message]').first().waitFor({ state: 'detached', timeout: 5000 });

      await setAnswer(page, 'create_download_task', { __reject: '磁盘空间不足' });
      await page.evaluate(() => window.__quorinDownloads.controller.handleDownloadRemoved('pixel-paint', 'download_1'));
      await page.evaluate((a) => window.__quorinDownloads.controller.handleDownload({ ...a, id: 'other' }), app);
      await page.locator('[data-flash-message]').first().waitFor();
      assert.deepEqual((await flashes(page)).map(({ text, colour }) => [text, colour]), [
        ['下载失败: 像素画板 - 磁盘空间不足', 'rgb(220, 53, 69)'],
      ]);
      await page.waitForFunction(() => window.__bridgeCalls.some((call) => call.cmd === 'plugin:http|fetch'));

      const widget = await page.evaluate(() => {
        const box = document.querySelector('[data-download-progress]');
        return { display: getComputedStyle(box).display, children: box.childElementCount, height: box.getBoundingClientRect().height };
      });
      assert.deepEqual(widget, { display: 'none', children: 0, height: 0 });
      assert.deepEqual(await unexpectedBridgeCalls(page), []);
    });
  });
});

// The catalogue's cards call the controller (their views live in the catalogue's part of the page).
describe("a catalogue card's download button", () => {
  const catalogue = JSON.stringify([
    { id: 'pixel-paint', name: '像素画板', downloadUrl: 'http://127.0.0.1:9/files/pixel-paint-setup.exe', category: 'software' },
  ]);

  it('goes from "下载" through the core to "安装" and runs the installer', async () => {
    const answers = {
      fetch_remote_json: catalogue,
      create_download_task: 'download_1',
      start_download: null,
      get_download_progress: task({ status: 'Completed', progress: 100, file_path: '/home/u/quorin/pixel-paint-setup.exe' }),
      file_exists: true,
      get_file_action: '安装',
      run_installer: null,
    };
    const server = await startStaticServer(DIST);
    const page = await openPage(browser.context, { baseUrl: server.url, languages: ['zh-CN'], answers });
    try {
      await page.goto(server.url);
      const card = page.locator('[data-download-dropdown]').filter({ hasText: /下载|安装/ }).first();
      await card.waitFor({ timeout: 5000 });
      const button = card.locator('button').first();
      assert.equal((await button.textContent()).trim(), '下载');
      await button.click();
      await page.waitForFunction(() => window.__quorinDownloads.controller.getDownloadButtonText('pixel-paint') === '安装');
      await page.locator('[data-download-dropdown] button', { hasText: '安装' }).first().click();
      await page.waitForFunction(() => window.__bridgeCalls.some((call) => call.cmd === 'run_installer'));
      assert.deepEqual((await callsOf(page, 'create_download_task'))[0].url, 'http://127.0.0.1:9/files/pixel-paint-setup.exe');
    } finally {
      await page.close();
      await server.close();
    }
  });
});

