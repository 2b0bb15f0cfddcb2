// The processes of a program the benchmarks drive, and their resident memory.
import { readFileSync, readdirSync } from 'node:fs';

// Every process below `pid`: the children of each of its threads (the picture decoders are started
// by the threads of the picture commands, not by the main one).
export function descendants(pid) {
  let children = [];
  try {
    for (const task of readdirSync(`/proc/${pid}/task`)) {
      children.push(...readFileSync(`/proc/${pid}/task/${task}/children`, 'utf8').trim().split(/\s+/).filter(Boolean).map(Number));
    }
  } catch {
    children = []; // gone
  }
  return children.flatMap((child) => [child, ...descendants(child)]);
}

// The resident MiB now of the program's processes whose name `commMatches`.
export function residentMiB(program, commMatches) {
  let kib = 0;
  for (const pid of descendants(program.driverProcess.pid)) {
    try {
      if (!commMatches(readFileSync(`/proc/${pid}/comm`, 'utf8').trim())) continue;
      kib += Number(readFileSync(`/proc/${pid}/status`, 'utf8').match(/^VmRSS:\s+(\d+)/m)[1]);
    } catch {
      // gone meanwhile
    }
  }
  return Math.round(kib / 1024);
}

// WebKit's web process, by its name as the kernel keeps it (15 characters).
export const isWebProcess = (comm) => comm === 'WebKitWebProces';
