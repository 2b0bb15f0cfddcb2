#!/usr/bin/env bash
# run-vitest.sh [VITEST ARGUMENTS...]: one Vitest run in the working folder, a dot as each test
# ends, then each file that ran no test is named and fails the run like a file that failed.
# Vitest fails a file that declares no test, but passes one whose tests are all skipped or todos
# (a describe.skip left in by mistake); its JSON report says which ran.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
report=$(mktemp)
trap 'rm -f "$report"' EXIT
npx vitest run --reporter=dot --reporter=json --outputFile.json="$report" "$@"
status=$?
node "$here/vitest-files-without-run-tests.mjs" "$report" || status=1
exit $status
