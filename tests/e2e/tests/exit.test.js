// Quitting while a download runs: the program ends at once with code 0 and nothing breaks on
// the way out, the partial file stays with its record, and the next start continues it.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { existsSync, readFileSync, statSync } from 'node:fs';
import { createInterface } from 'node:readline';
import { join } from 'node:path';
import { after, describe, it } from 'node:test';

import { Program, buildDir, waitFor } from '../support/program.js';

const SIZE = 16 * 1024 * 1024;

// The first GET of the file crawls; the requests after it (the next start's) are served at once.
async function startTestServer() {
  const server = spawn(
    join(buildDir, 'quorin-test-server'),
    ['--generate', `/big.bin=${SIZE}:4`, '--fault', '/big.bin=throttle:256K,times:2'],
    { stdio: ['ignore', 'pipe', 'inherit'] },
  );
  const { value: line } = await createInterface({ input: server.stdout })[Symbol.asyncIterator]().next();
  return { server, origin: `http://127.0.0.1:${Number(line)}` };
}

async function progressOf(program, taskId) {
  const answer = await program.invoke('get_download_progress', { taskId });
  return answer.ok;
}

describe('quitting while a download runs', () => {
  let server;
  after(() => server?.kill());

  it('ends with code 0 at once and the next start continues the download', async () => {
    const started = await startTestServer();
    server = started.server;
    const url = `${started.origin}/big.bin`;
    const first = await Program.launch();
    const folder = join(first.home, 'downloads');
    const file = join(folder, 'big.bin');
    try {
      const { ok: taskId } = await first.invoke('create_download_task', {
        url,
        fileName: 'big.bin',
        downloadPath: folder,
      });
      assert.deepEqual(await first.invoke('start_download', { taskId }), { ok: null });
      await waitFor(async () => (await progressOf(first, taskId))?.downloaded_size > 0, {
        what: 'the first bytes',
      });
      await first.invoke('quit_app').catch(() => {}); // the answer may not arrive
      assert.equal(await first.waitForExit(), 0);
    } finally {
      await first.quit();
    }
    const log = readFileSync(join(first.home, 'program.log'), 'utf8');
    assert.doesNotMatch(log, /terminate called|Segmentation|Aborted|core dumped/);
    const kept = statSync(file).size;
    assert.ok(kept > 0 && kept < SIZE, `kept ${kept} bytes`);
    assert.ok(existsSync(join(folder, '.big.bin.quorin-download')), 'the record stays');

    const second = await Program.launch({ home: first.home });
    try {
      const { ok: taskId } = await second.invoke('create_download_task', {
        url,
        fileName: 'big.bin',
        downloadPath: folder,
      });
      assert.deepEqual(await second.invoke('start_download', { taskId }), { ok: null });
      const done = await waitFor(
        async () => {
          const task = await progressOf(second, taskId);
          return task?.status === 'Completed' && task;
        },
        { what: 'the continued download' },
      );
      assert.equal(done.file_path, file);
    } finally {
      await second.quit();
    }
    assert.equal(statSync(file).size, SIZE);
    assert.ok(!existsSync(join(folder, '.big.bin.quorin-download')), 'a whole file has no record');
    const resumed = readFileSync(join(first.home, 'program.log'), 'utf8');
    assert.match(resumed, new RegExp(`使用断点续传，从字节 ${kept} 开始下载`));
  });
});
