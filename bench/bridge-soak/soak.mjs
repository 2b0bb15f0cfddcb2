// The bridge under a long soak of what once wore it down: rounds of four answers of 3 MiB at
// once, a quiet spell (WebKit lets its own script context go), an answer 13 s after its call,
// 60 reloads with calls in flight, another quiet spell, and a reload whose old page's late
// answer must not reach the new page. Every answer is checked; prints the rounds, the answers
// and failures, the resident memory of the program's processes at the start, after each round,
// at the end and once more after 30 quiet seconds (what the web process holds on to, not what
// it has yet to let go), and the load average.
//   bench/bridge-soak.sh [minutes] [steps]   (15 minutes of every step by default)
// With `steps` "answers" a round is only the four large answers at once, with "reloads" only the
// 60 reloads: what each does to the memory alone.
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';

import {
  QUIET_SPELL_MS,
  everyKindOfCall,
  fetched,
  invokeAll,
  reloadAfter,
  reloadWithCallsInFlight,
  startFileServers,
} from '../../tests/e2e/support/answers.js';
import { Program, sleep } from '../../tests/e2e/support/program.js';

const minutes = Number(process.argv[2] ?? 15);
const steps = process.argv[3] ?? 'all';
if (!['all', 'answers', 'reloads'].includes(steps)) throw new Error(`no steps "${steps}": all, answers or reloads`);
const RELOADS = 60;

function descendants(pid) {
  let children = [];
  try {
    children = execFileSync('pgrep', ['-P', String(pid)]).toString().trim().split('\n').map(Number);
  } catch {
    // none
  }
  return children.flatMap((child) => [child, ...descendants(child)]);
}

// Resident memory in MiB of the program and WebKit's processes, by name.
function residentMiB(program) {
  const memory = {};
  for (const pid of descendants(program.driverProcess.pid)) {
    try {
      const name = readFileSync(`/proc/${pid}/comm`, 'utf8').trim();
      if (!['quorin', 'WebKitWebProces', 'WebKitNetworkPr'].includes(name)) continue;
      const kib = Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/^VmRSS:\s+(\d+)/m)[1]);
      memory[name] = Math.round(((memory[name] ?? 0) + kib / 1024) * 10) / 10;
    } catch {
      // gone meanwhile
    }
  }
  return memory;
}

const load = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

const servers = await startFileServers();
const { fetchOf } = servers;
const program = await Program.launch();
await program.pageLoaded();
const start = { at: new Date().toISOString(), resident: residentMiB(program), load: load() };

let answers = 0;
const failures = [];
function check(got, expected, what) {
  expected.forEach((want, i) => {
    if (JSON.stringify(got?.[i]) === JSON.stringify(want)) answers++;
    else failures.push({ what, got: got?.[i] ?? null, want });
  });
}
async function step(what, calls, expected) {
  try {
    check(await invokeAll(program, calls), expected, what);
  } catch (error) {
    failures.push({ what, error: String(error).split('\n')[0] });
  }
}

async function largeAnswers() {
  await step('large answers at once', Array(4).fill(fetchOf('fast', 'large.json')), Array(4).fill(fetched('large.json')));
}
async function reloads() {
  try {
    await reloadWithCallsInFlight(program, fetchOf, RELOADS);
  } catch (error) {
    failures.push({ what: 'reloads', error: String(error).split('\n')[0] });
  }
}
const every = everyKindOfCall(fetchOf);
async function everyStep() {
  await largeAnswers();
  await sleep(QUIET_SPELL_MS);
  await step('after a quiet spell', every.calls, every.answers);
  await step('a late answer', [fetchOf('slow', 'late.json')], [fetched('late.json')]);
  await reloads();
  await sleep(QUIET_SPELL_MS);
  await step('after the reloads', every.calls, every.answers);
  try {
    await reloadAfter(program, 'window.__QUORIN_BRIDGE__.invoke(...arguments[0]).catch(() => {});', fetchOf('slow', 'old-page.json'));
  } catch (error) {
    failures.push({ what: 'a reload with a late answer', error: String(error).split('\n')[0] });
  }
  await step('the new page\'s own answers', Array(40).fill(fetchOf('slow', 'new-page.json')), Array(40).fill(fetched('new-page.json')));
}
const round = { all: everyStep, answers: largeAnswers, reloads }[steps];

const end = Date.now() + minutes * 60000;
let rounds = 0;
const webProcessMiB = [];
while (Date.now() < end && program.exitCode() === null) {
  await round();
  rounds++;
  const resident = residentMiB(program);
  webProcessMiB.push(resident.WebKitWebProces);
  process.stderr.write(`round ${rounds}: ${answers} answers, ${failures.length} failures, ${JSON.stringify(resident)}\n`);
}

const finish = { at: new Date().toISOString(), resident: residentMiB(program), load: load() };
await sleep(30000);
const settled = { resident: residentMiB(program), load: load() };
const ended = program.exitCode();
console.log(JSON.stringify({
  minutes, steps, rounds, answers, failures: failures.length, firstFailures: failures.slice(0, 5),
  programEnded: ended === null ? 'no' : `with exit code ${ended}`, start, end: finish, settled,
  webProcessMiBPerRound: webProcessMiB.join(' '),
}, null, 1));
if (ended !== null) process.stderr.write(program.report());
await program.quit();
servers.stop();
process.exit(failures.length === 0 && ended === null ? 0 : 1);
