// The scripts that run the test files: a file that ran no test (its tests all skipped, or none
// declared) fails the run and is named, as a failed file is, for node's runner and for Vitest.
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { dirname, join } from 'node:path';
import { describe, it } from 'node:test';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const scripts = join(here, '..', '..', 'scripts');
const fixtures = join(here, 'fixtures', 'testFiles');

// Runs a script to its end: its exit status, the lines it logged ("==> " stripped) and its
// whole output for a failure's message.
function runScript(script, args, cwd) {
  // This file runs under node's runner, which tells its children so through NODE_TEST_CONTEXT;
  // a runner started with it would report to this one instead of through its own reporters.
  const { NODE_TEST_CONTEXT: _, ...env } = process.env;
  return new Promise((done) => {
    execFile('bash', [join(scripts, script), ...args], { cwd, env, timeout: 180000 }, (error, stdout, stderr) => {
      const output = `${stdout}\n${stderr}`;
      const lines = output
        .split('\n')
        .filter((line) => line.startsWith('==> '))
        .map((line) => line.slice(4));
      done({ status: error ? (error.code ?? error.signal) : 0, lines, output });
    });
  });
}

const noTestRan = (lines, file) => lines.some((line) => line.startsWith(`${file} ran no test`));

describe('the test file runners', () => {
  // One file at a time for node's runner, so that the failed files are named in their order.
  const cases = [
    {
      runner: "node's test runner",
      suffix: '.fixture.mjs',
      run: (files) => runScript('run-test-files.sh', ['1', '1', ...files], join(fixtures, 'node')),
      summary: '2 of 3 test files failed: skipped.fixture.mjs empty.fixture.mjs',
    },
    {
      runner: 'Vitest',
      suffix: '.fixture.ts',
      run: (files) => runScript('run-vitest.sh', files, join(fixtures, 'vitest')),
      summary: '2 of 3 Vitest files ran no test',
    },
  ];

  for (const { runner, suffix, run, summary } of cases) {
    const files = (...names) => names.map((name) => `${name}${suffix}`);

    it(`${runner}: a file whose tests are all skipped, or that declares none, fails by name`, async () => {
      const { status, lines, output } = await run(files('passing', 'skipped', 'empty'));
      assert.equal(status, 1, output);
      const named = files('passing', 'skipped', 'empty').filter((file) => noTestRan(lines, file));
      assert.deepEqual(named, files('skipped', 'empty'), output);
      assert.ok(lines.includes(summary), output);
    });

    it(`${runner}: a file that ran a test beside a skipped one passes`, async () => {
      const { status, output } = await run(files('passing'));
      assert.equal(status, 0, output);
    });
  }
});
