# The page: unit and component tests (Vitest), then the built page in chromium (web/dist, as the
# build made it for the program).
# Time limit: 20 minutes
source "$(dirname "$0")/../lib.sh"
set -e
cd "$ROOT/web"
# Vitest limits each test (5 s), not the run: a run that stops making progress is named here
# after 8 minutes (it takes under 2 on two cores), not at the suite's limit.
status=0
timeout 8m npx vitest run --reporter=dot || status=$?
if [ $status -eq 124 ]; then echo "the unit tests (vitest) did not end within 8 minutes and were stopped"; fi
[ $status -eq 0 ] || exit $status
# Each browser test file has a browser and a page server of its own, so they run side by side,
# one a core; one that does not end within 5 minutes is stopped and named.
node --test --test-concurrency="$(nproc)" --test-reporter=dot --test-timeout=300000 tests/
