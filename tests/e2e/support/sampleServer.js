// The sample catalogue server as ./run starts it (scripts/start-sample-server.sh), one per test
// file, with its process id and output in a folder of its own.
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';

import { root } from './program.js';

const run = promisify(execFile);

export async function startSampleServer(...extraArgs) {
  const dir = mkdtempSync(join(tmpdir(), 'quorin-sample-'));
  const { stdout } = await run('bash', [join(root, 'scripts/start-sample-server.sh'), ...extraArgs], {
    env: { ...process.env, SAMPLE_SERVER_DIR: dir },
  });
  const pid = Number(readFileSync(join(dir, 'sample-server.pid'), 'utf8'));
  return {
    origin: stdout.trim(),
    stop() {
      try {
        process.kill(pid);
      } catch {
        // Already gone.
      }
      rmSync(dir, { recursive: true, force: true });
    },
  };
}
