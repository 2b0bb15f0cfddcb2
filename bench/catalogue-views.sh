#!/usr/bin/env bash
# The catalogue views with 1,000 apps in chromium: first render, the loader's merge of five
# sources, a keystroke to its results, and which cards a progress update draws again.
# Goals: ≤ 150 ms, ≤ 50 ms, ≤ 50 ms beyond the debounce, one card.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
(cd "$ROOT/web" && npx vite build --logLevel warn)
node "$ROOT/bench/catalogue/measure.mjs" "${1:-5}"
