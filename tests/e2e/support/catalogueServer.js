// A catalogue of the test's own, served by our loopback test server as the default catalogue
// (`store/app.json`; a `{{origin}}` in a served .json file becomes the server's address), with any
// other files beside it (a path under the server's root to its text or bytes).
import { spawn } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { createInterface } from 'node:readline';

import { buildDir } from './program.js';

export async function serveCatalogue(apps, files = {}) {
  const root = mkdtempSync(join(tmpdir(), 'quorin-catalogue-'));
  for (const [path, bytes] of Object.entries({ 'store/app.json': JSON.stringify(apps), ...files })) {
    mkdirSync(dirname(join(root, path)), { recursive: true });
    writeFileSync(join(root, path), bytes);
  }
  const server = spawn(join(buildDir, 'quorin-test-server'), ['--root', root], { stdio: ['ignore', 'pipe', 'inherit'] });
  const { value: line } = await createInterface({ input: server.stdout })[Symbol.asyncIterator]().next();
  return {
    origin: `http://127.0.0.1:${Number(line)}`,
    stop() {
      server.kill();
      rmSync(root, { recursive: true, force: true });
    },
  };
}
