// Downloads in the real program against the sample catalogue server: a press becomes a core
// task, its progress, the finished file's action through the desktop's handler; control of a
// running transfer; the download manager page; the page's own downloader; a restart.
//
// The catalogue's cards call the page's download controller; these tests call the same
// functions through the controller the page exposes under automation.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, readFileSync, readdirSync, statSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { after, before, describe, it } from 'node:test';

import { Program, newHome, sleep, waitFor } from '../support/program.js';
import {
  FIXTURES,
  downloads,
  inChinese,
  recordingFileHandler,
  sampleApp,
  startSampleServer,
} from '../support/downloads.js';

let server;
before(async () => {
  server = await startSampleServer();
});
after(() => server.stop());

const bytes = (path) => readFileSync(path);

describe('downloads in one program run', () => {
  let program;
  let home;
  let opened;
  let ui;
  const folder = () => join(home, 'quorin');
  before(async () => {
    home = newHome();
    opened = recordingFileHandler(home);
    program = await Program.launch({ home });
    await program.pageLoaded();
    await inChinese(program);
    ui = downloads(program);
  });
  after(() => program.quit());

  it('runs a press through the core to "安装" or "打开" and the finished file\'s action', async () => {
    const installer = sampleApp(server.origin, 'pixel-paint', '像素画板', 'pixel-paint-setup-2.1.0.exe');
    const archive = sampleApp(server.origin, 'light-notes', '轻笺笔记', 'light-notes-1.4.2.zip');
    assert.equal(await ui.label('pixel-paint'), '下载');
    await ui.call('handleDownload', installer);
    await ui.call('handleDownload', archive);
    const started = await ui.state('pixel-paint');
    assert.match(started.taskId, /^download_\d+/);
    assert.equal(started.downloadUrl, installer.downloadUrl);

    const done = await ui.waitForState('pixel-paint', (s) => s.status === 'completed', 'completed');
    assert.equal(done.filePath, join(folder(), 'pixel-paint-setup-2.1.0.exe'));
    assert.equal(done.progress, 100);
    await waitFor(async () => (await ui.label('pixel-paint')) === '安装', { what: 'the label 安装' });
    assert.deepEqual(bytes(done.filePath), bytes(join(FIXTURES, 'files/pixel-paint-setup-2.1.0.exe')));
    await ui.waitForState('light-notes', (s) => s.status === 'completed', 'completed');
    await waitFor(async () => (await ui.label('light-notes')) === '打开', { what: 'the label 打开' });

    // The user's press runs the installer and opens the archive, through the desktop's handler.
    await ui.call('handleCompletedAction', installer);
    await ui.call('handleCompletedAction', archive);
    await waitFor(() => opened().length >= 2, { what: 'the desktop handler' });
    assert.deepEqual(opened().sort(), [done.filePath, join(folder(), 'light-notes-1.4.2.zip')].sort());
    // The state is remembered for the next start.
    const stored = JSON.parse(await program.driver.executeScript("return localStorage.getItem('downloadStates')"));
    assert.equal(stored['pixel-paint'].status, 'completed');
  });

  it('pauses, resumes and cancels a running transfer', async () => {
    const slow = sampleApp(server.origin, 'ocean', '海洋温度数据集', 'slow.bin');
    await ui.call('handleDownload', slow);
    const running = await ui.waitForState('ocean', (s) => s.status === 'downloading' && s.downloadedSize > 0, 'bytes arriving');
    const core = async () => (await program.invoke('get_download_progress', { taskId: running.taskId })).ok;

    await ui.call('handleDownloadControl', slow, 'pause');
    assert.equal((await ui.state('ocean')).status, 'paused');
    await waitFor(async () => (await core()).status === 'Paused', { what: 'the core to pause' });
    const pausedAt = (await core()).downloaded_size;
    await sleep(1500);
    assert.equal((await core()).downloaded_size, pausedAt, 'nothing arrives while paused');
    const path = (await core()).file_path;
    assert.equal(statSync(path).size, pausedAt);

    await ui.call('handleDownloadControl', slow, 'resume');
    assert.equal((await ui.state('ocean')).status, 'downloading');
    await ui.waitForState('ocean', (s) => s.downloadedSize > pausedAt, 'bytes after the resume');

    await ui.call('handleDownloadControl', slow, 'cancel');
    const cancelled = await ui.state('ocean');
    assert.equal(cancelled.status, 'idle');
    assert.equal(cancelled.taskId, null);
    assert.equal((await core()).status, 'Cancelled');
    await waitFor(() => !existsSync(path), { what: 'the partial file to go' });
    // No later poll brings the cancelled download back.
    await sleep(2000);
    assert.equal((await ui.state('ocean')).status, 'idle');
  });

  it('lists the tasks on the manager page, follows a new one and removes one', async () => {
    await program.driver.findElement({ css: 'button[title="下载管理"]' }).click();
    const cards = () =>
      program.driver.executeScript(
        `return [...document.querySelectorAll('[data-task-id]')].map((card) => ({
           id: card.dataset.taskId,
           status: card.querySelector('[data-role="status"]').textContent,
           buttons: [...card.querySelectorAll('button')].map((button) => button.textContent),
         }))`,
      );
    const pixel = await ui.state('pixel-paint');
    const listed = await waitFor(async () => {
      const list = await cards();
      return list.length >= 3 && list;
    }, { what: 'the task list' });
    assert.deepEqual(listed.find((card) => card.id === pixel.taskId), {
      id: pixel.taskId,
      status: '已完成',
      buttons: ['运行安装程序', '创建副本', '删除'],
    });
    // The transfer cancelled before stays listed as cancelled.
    assert.ok(listed.some((card) => card.status === '已取消'), JSON.stringify(listed));

    // A download started while the page is shown appears through the core's events alone.
    const readme = sampleApp(server.origin, 'font-pack', '开源中文字体合集', 'font-pack-readme.txt');
    await ui.call('handleDownload', readme);
    const readmeTask = (await ui.state('font-pack')).taskId;
    await waitFor(async () => (await cards()).find((card) => card.id === readmeTask)?.status === '已完成', {
      what: 'the new card to complete',
    });

    // Removing the installer's task deletes its file and returns the app to "下载".
    await program.driver.executeScript(
      `[...document.querySelector('[data-task-id="' + arguments[0] + '"]').querySelectorAll('button')]
         .find((button) => button.textContent === '删除').click();`,
      pixel.taskId,
    );
    await waitFor(async () => !(await cards()).some((card) => card.id === pixel.taskId), { what: 'the card to go' });
    assert.equal(existsSync(pixel.filePath), false);
    assert.equal((await ui.state('pixel-paint')).status, 'idle');
    assert.equal(await ui.label('pixel-paint'), '下载');
    const tasks = (await program.invoke('get_download_tasks')).ok;
    assert.equal(tasks.some((task) => task.id === pixel.taskId), false);
  });

  it("saves the page's own downloads in the download folder without overwriting and says where", async () => {
    // Files of the same name are there already (one of the user's own among them).
    mkdirSync(folder(), { recursive: true });
    writeFileSync(join(folder(), 'font-pack-readme.txt'), 'earlier');
    writeFileSync(join(folder(), 'font-pack-readme (1).txt'), 'mine');
    await program.driver.executeScript(
      `window.__savedLines = [];
       const log = console.log;
       console.log = (...parts) => { window.__savedLines.push(parts.map(String).join(' ')); log(...parts); };
       const service = window.__quorinDownloads.downloadService;
       service.downloadFile(arguments[0] + '/files/font-pack-readme.txt', '');
       service.downloadFile(arguments[0] + '/files/light-notes-1.4.2.zip', '../../轻笺 笔记.zip');`,
      server.origin,
    );
    const lines = await waitFor(async () => {
      const saved = (await program.driver.executeScript('return window.__savedLines')).filter((line) =>
        line.startsWith('常规下载文件已保存到:'),
      );
      return saved.length === 2 && saved;
    }, { what: 'the page to log where its files went' }).catch(async (error) => {
      console.log(await program.driver.executeScript('return window.__savedLines'));
      throw error;
    });
    const readme = join(folder(), 'font-pack-readme (2).txt');
    const notes = join(folder(), '轻笺 笔记.zip');
    assert.deepEqual(lines.sort(), [`常规下载文件已保存到: ${notes}`, `常规下载文件已保存到: ${readme}`].sort());
    assert.deepEqual(bytes(readme), bytes(join(FIXTURES, 'files/font-pack-readme.txt')));
    assert.deepEqual(bytes(notes), bytes(join(FIXTURES, 'files/light-notes-1.4.2.zip')));
    assert.equal(readFileSync(join(folder(), 'font-pack-readme (1).txt'), 'utf8'), 'mine');
    assert.equal(readdirSync(home).includes('轻笺 笔记.zip'), false);
  });
});

describe('a restart in the middle of downloads', () => {
  it('leaves no app stuck: a lost download or pause is offered again', async () => {
    const home = newHome();
    const slow = sampleApp(server.origin, 'ocean', '海洋温度数据集', 'slow.bin');
    const paused = { ...sampleApp(server.origin, 'paused-app', '暂停的应用', 'slow.bin'), downloadUrl: `${server.origin}/files/slow.bin?copy` };
    let program = await Program.launch({ home });
    try {
      await program.pageLoaded();
      await inChinese(program);
      const ui = downloads(program);
      await ui.call('handleDownload', slow);
      await ui.call('handleDownload', paused);
      await ui.waitForState('paused-app', (s) => s.downloadedSize > 0, 'bytes arriving');
      await ui.call('handleDownloadControl', paused, 'pause');
      await ui.waitForState('ocean', (s) => s.downloadedSize > 0, 'bytes arriving');
    } finally {
      await program.quit();
    }
    await waitFor(() => program.exitCode() !== null, { what: 'the first run to end' });

    program = await Program.launch({ home });
    try {
      await program.pageLoaded();
      const ui = downloads(program);
      const remembered = JSON.parse(await program.driver.executeScript("return localStorage.getItem('downloadStates')"));
      assert.ok(['downloading', 'idle'].includes(remembered.ocean.status), JSON.stringify(remembered));
      for (const key of ['ocean', 'paused-app']) {
        const settled = await ui.waitForState(key, (s) => s.status === 'idle', 'idle again');
        assert.equal(settled.taskId, null);
        assert.equal(await ui.label(key), '下载');
      }
      // And a new press downloads again.
      await ui.call('handleDownload', slow);
      await ui.waitForState('ocean', (s) => s.status === 'downloading' && s.downloadedSize > 0, 'a new transfer');
      await ui.call('handleDownloadControl', slow, 'cancel');
    } finally {
      await program.quit();
    }
  });
});
