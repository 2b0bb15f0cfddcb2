# The page: unit and component tests (Vitest), then the built page in chromium (web/dist, as the
# build made it for the program).
# Time limit: 20 minutes
source "$(dirname "$0")/../lib.sh"
set -e
cd "$ROOT/web"
npx vitest run --reporter=dot
# A browser test file that does not end within 5 minutes is stopped and named.
node --test --test-concurrency=1 --test-reporter=dot --test-timeout=300000 tests/
