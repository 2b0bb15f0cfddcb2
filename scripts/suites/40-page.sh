# The page: unit and component tests (Vitest), then the built page in chromium.
# Time limit: 20 minutes
source "$(dirname "$0")/../lib.sh"
set -e
cd "$ROOT/web"
npx vitest run --reporter=dot
npx vite build --logLevel warn
node --test --test-concurrency=1 --test-reporter=dot tests/
