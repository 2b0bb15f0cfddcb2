# The page: unit and component tests (Vitest), then the built page in chromium (web/dist, as the
# build made it for the program).
# Time limit: 20 minutes
source "$(dirname "$0")/../lib.sh"
set -e
cd "$ROOT/web"
npx vitest run --reporter=dot
# Each browser test file has a browser and a page server of its own, so they run side by side,
# one a core; one that does not end within 5 minutes is stopped and named.
node --test --test-concurrency="$(nproc)" --test-reporter=dot --test-timeout=300000 tests/
