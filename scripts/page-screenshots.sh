#!/usr/bin/env bash
# Builds the page and takes its pictures in chromium (each language and theme) into
# build/screenshots/. A tool for looking at the page; ./test does not run it.
set -euo pipefail
source "$(dirname "$0")/lib.sh"
ensure_web_packages
cd "$ROOT/web"
npx vite build --logLevel warn
node tools/screenshots.mjs
