// A reporter for node's test runner that writes one number, the count of tests that ran in the
// file: passed or failed, neither skipped nor a todo. A suite is no test, and neither is the
// stand-in the runner reports, named by the file's path, for a file that declared no test at all.
export default async function* ranTests(source) {
  let ran = 0;
  for await (const { type, data } of source) {
    if (type !== 'test:pass' && type !== 'test:fail') continue;
    if (data.details?.type === 'suite' || data.skip || data.todo) continue;
    if (data.nesting === 0 && data.name === data.file) continue;
    ran += 1;
  }
  yield `${ran}\n`;
}
