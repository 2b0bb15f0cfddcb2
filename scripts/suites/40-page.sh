# The page: unit and component tests (Vitest), then the built page in chromium (web/dist, as the
# build made it for the program). Both run whatever the other found.
# Time limit: 20 minutes
source "$(dirname "$0")/../lib.sh"
set -uo pipefail
cd "$ROOT/web" || exit 1
status=0
# Vitest limits each test (5 s), not the run: a run that stops making progress is named here
# after 8 minutes (it takes under 2 on two cores), not at the suite's limit. A file that ran no
# test fails the run.
timeout --kill-after=30s 8m bash "$ROOT/scripts/run-vitest.sh"
vitest_status=$?
if [ $vitest_status -eq 124 ] || [ $vitest_status -eq 137 ]; then
    echo "the unit tests (vitest) did not end within 8 minutes and were stopped"
fi
[ $vitest_status -eq 0 ] || status=1
# Each browser test file has a browser and a page server of its own, so they run side by side,
# one a core; one that does not end within 5 minutes is stopped and named.
shopt -s globstar nullglob
browser_tests=(tests/**/*.test.mjs)
if [ ${#browser_tests[@]} -eq 0 ]; then
    echo "no browser test file (web/tests/**/*.test.mjs) to run"
    exit 1
fi
bash "$ROOT/scripts/run-test-files.sh" "$(nproc)" 5 "${browser_tests[@]}" || status=1
exit $status
