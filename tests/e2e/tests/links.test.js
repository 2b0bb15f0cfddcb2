// Clicks on links: the ones to another origin that would open a new window go to the desktop's
// default handler (a recording handler of the test's own); every other click is the page's.
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { chmodSync, existsSync, mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { after, before, describe, it } from 'node:test';

import { Program, buildDir, newHome, root, sleep, waitFor } from '../support/program.js';

// Registers a handler for http, https, mailto and tel that appends each address to a file.
function recordingHandler(home) {
  const log = join(home, 'opened.txt');
  const script = join(home, 'record-url.sh');
  writeFileSync(script, `#!/bin/sh\necho "$1" >> "${log}"\n`);
  chmodSync(script, 0o755);
  const applications = join(home, '.local/share/applications');
  mkdirSync(applications, { recursive: true });
  writeFileSync(
    join(applications, 'e2e-recorder.desktop'),
    `[Desktop Entry]\nType=Application\nName=Recorder\nExec=${script} %u\n` +
      'MimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;x-scheme-handler/tel;\n',
  );
  const schemes = ['http', 'https', 'mailto', 'tel'];
  writeFileSync(
    join(home, '.config/mimeapps.list'),
    '[Default Applications]\n' +
      schemes.map((scheme) => `x-scheme-handler/${scheme}=e2e-recorder.desktop\n`).join(''),
  );
  return () => (existsSync(log) ? readFileSync(log, 'utf8').trim().split('\n') : []);
}

describe('link clicks', () => {
  let program;
  let opened;
  before(async () => {
    const home = newHome();
    opened = recordingHandler(home);
    program = await Program.launch({ home });
    await program.pageLoaded();
  });
  after(() => program.quit());

  it('open outside links with the desktop and leave every other click to the page', async () => {
    const cases = [
      // [name, href, target, click options, opened by the desktop]
      ['new-window link to a loopback address', 'http://127.0.0.1:9/a', '_blank', {}, true],
      ['Ctrl-click on an https link', 'https://127.0.0.1:9/b', '', { ctrlKey: true }, true],
      ['Shift-click on a mail link', 'mailto:someone@127.0.0.1', '', { shiftKey: true }, true],
      ['new-window phone link', 'tel:+123', '_blank', {}, true],
      ['plain click on an outside link', 'http://127.0.0.1:9/c', '', {}, false],
      ['new-window link of the page itself', '/index.html#x', '_blank', {}, false],
      ['Alt held', 'http://127.0.0.1:9/d', '_blank', { altKey: true }, false],
      ['Meta held', 'http://127.0.0.1:9/e', '_blank', { metaKey: true }, false],
      ['middle button', 'http://127.0.0.1:9/f', '_blank', { button: 1 }, false],
      ['a file address', 'file:///etc/hostname', '_blank', {}, false],
      ['handled by the page', 'http://127.0.0.1:9/g', '_blank', { pagePrevents: true }, false],
    ];
    const results = await program.driver.executeScript(
      `return arguments[0].map(([name, href, target, options]) => {
         const link = document.createElement('a');
         link.href = href;
         if (target) link.target = target;
         const inner = document.createElement('span');
         inner.textContent = name;
         link.appendChild(inner);
         document.body.appendChild(link);
         if (options.pagePrevents) link.addEventListener('click', (event) => event.preventDefault());
         let prevented = null;
         // Runs after the shell's listener; stops what the web view would do with the click.
         const record = (event) => { prevented = event.defaultPrevented; event.preventDefault(); };
         window.addEventListener('click', record);
         inner.dispatchEvent(new MouseEvent('click', { bubbles: true, cancelable: true, ...options }));
         window.removeEventListener('click', record);
         link.remove();
         return prevented;
       });`,
      cases,
    );
    const expectedUrls = [];
    cases.forEach(([name, href, , options, byDesktop], i) => {
      const prevented = byDesktop || Boolean(options.pagePrevents);
      assert.equal(results[i], prevented, name);
      if (byDesktop) expectedUrls.push(new URL(href).href);
    });
    await waitFor(() => opened().length >= expectedUrls.length, { what: 'the desktop handler' });
    await sleep(500); // nothing else arrives late
    assert.deepEqual(opened().sort(), expectedUrls.sort());
  });

  it('keep the view on the program\'s own page when a script goes to another origin', async () => {
    const driver = program.driver;
    const catalogue = join(root, 'tests/fixtures/catalogue');
    const server = spawn(join(buildDir, 'quorin-test-server'), ['--root', catalogue], {
      stdio: ['ignore', 'pipe', 'inherit'],
    });
    try {
      const { value: port } = await createInterface({ input: server.stdout })[Symbol.asyncIterator]().next();
      const remote = `http://127.0.0.1:${Number(port)}/store/app.json`;
      const blobs = ['blob:http://127.0.0.1:9/0b5e8f3c-0000-4000-8000-000000000000', 'blob:app://other/x'];
      for (const elsewhere of [remote, 'app://other/index.html', 'about:blank', ...blobs]) {
        await driver.executeScript('window.location.href = arguments[0]', elsewhere);
        await sleep(700);
        assert.equal(await driver.getCurrentUrl(), 'app://localhost/index.html', elsewhere);
      }
    } finally {
      server.kill();
    }
    // The page's own origin is still followed, and the bridge still answers it.
    await driver.executeScript("window.location.href = 'app://localhost/index.html#same'");
    await waitFor(async () => (await driver.getCurrentUrl()).endsWith('#same'), { what: 'the own page' });
    assert.ok('ok' in (await program.invoke('get_download_tasks')));
  });
});
