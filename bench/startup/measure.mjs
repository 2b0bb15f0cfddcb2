// Start-up time and memory of the real program: from the process start to the page loaded,
// and the resident memory of the program's processes with the page loaded.
//   dbus-run-session -- xvfb-run -a node bench/startup/measure.mjs [runs]
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

import { Program } from '../../tests/e2e/support/program.js';

const runs = Number(process.argv[2] ?? 5);
const ticks = Number(execFileSync('getconf', ['CLK_TCK']).toString());
const bootSeconds = Number(readFileSync('/proc/stat', 'utf8').match(/^btime (\d+)/m)[1]);

function startEpochMs(pid) {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return (bootSeconds + Number(fields[19]) / ticks) * 1000; // field 22: start time in ticks
}

function rssKiB(pid) {
  return Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/^VmRSS:\s+(\d+)/m)[1]);
}

function children(pid) {
  try {
    return execFileSync('pgrep', ['-P', String(pid)]).toString().trim().split('\n').map(Number);
  } catch {
    return [];
  }
}

const results = [];
for (let i = 0; i < runs; i++) {
  const program = await Program.launch();
  await program.pageLoaded();
  const loadedAt = await program.driver.executeScript(
    "const [nav] = performance.getEntriesByType('navigation'); return performance.timeOrigin + nav.loadEventEnd",
  );
  const pid = Number(execFileSync('pgrep', ['-n', '-x', 'quorin']).toString());
  const processes = [pid, ...children(pid)];
  const memory = Object.fromEntries(
    processes.map((p) => [readFileSync(`/proc/${p}/comm`, 'utf8').trim(), rssKiB(p)]),
  );
  results.push({ startToLoadedMs: Math.round(loadedAt - startEpochMs(pid)), rssKiB: memory });
  await program.quit();
}
console.log(JSON.stringify(results, null, 1));
const times = results.map((r) => r.startToLoadedMs).sort((a, b) => a - b);
console.log(`start → page loaded: median ${times[Math.floor(times.length / 2)]} ms over ${runs} runs`);
