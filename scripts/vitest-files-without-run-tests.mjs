// vitest-files-without-run-tests.mjs REPORT: names each test file of Vitest's JSON report in which
// no test ran (passed or failed), every one skipped or a todo, or none declared, and exits with 1
// when there is such a file or the report cannot be read.
import { readFileSync } from 'node:fs';
import { relative } from 'node:path';

function log(text) {
  console.log(`==> ${text}`);
}

let files;
try {
  files = JSON.parse(readFileSync(process.argv[2], 'utf8')).testResults;
  if (!Array.isArray(files)) throw new Error('it lists no test files');
} catch (error) {
  log(`Vitest's report of the run cannot be read: ${error.message}`);
  process.exit(1);
}

const ran = (test) => test.status === 'passed' || test.status === 'failed';
const idle = files.filter((file) => !file.assertionResults.some(ran));
for (const file of idle) {
  log(`${relative(process.cwd(), file.name)} ran no test: each was skipped or a todo, or it declares none`);
}
if (files.length === 0) log('Vitest ran no test file');
if (idle.length > 0) log(`${idle.length} of ${files.length} Vitest files ran no test`);
process.exit(files.length === 0 || idle.length > 0 ? 1 : 0);
