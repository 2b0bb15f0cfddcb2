#!/usr/bin/env bash
# The catalogue views with 1,000 apps in chromium: first render, the loader's merge of five
# sources, a keystroke to its results, and which cards a progress update draws again.
# Goals: ≤ 150 ms, ≤ 50 ms, ≤ 50 ms beyond the debounce, one card.
# Then catalogues no real source holds, as the default catalogue of the real program
# (bench/catalogue/records.mjs): the window answers a script within 1 s at every moment while
# one loads, and the page of its heaviest app shown opens within 2 s; the merged catalogues (the
# default one and user sources of 5,000 apps each, in both views) also open an app's page and go
# back, take six letters in the search box, and switch to the other layout on the settings page,
# each step answering within 1 s, the web process under 1 GiB but in the switch of layout, which
# holds both layouts' cards a while and reaches up to about 1.5 GiB. The record cases include texts
# whose direction changes at each character by its bidi class (a tatweel, the right-to-left
# scripts of old inscriptions), long words without a blank in several scripts, and thousands of
# cards whose every text changes direction at each letter. Then catalogue pictures: an ordinary
# 64 px SVG icon through a picture decoder within 50 ms (bench/picture_decoder_bench.cpp), and in
# the real program (bench/catalogue/pictures.mjs) ordinary icons shown within 2 s of the
# catalogue, a hostile SVG among them or not, and 300 icons at the bound scrolled with the web
# process and the core with its decoders each under 1 GiB.
#   bench/catalogue-views.sh [runs] [views|records|pictures] [case words...]
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
runs="${1:-5}"
part="${2:-all}"
# The records and the pictures run the real program through the end-to-end tests' support, which
# ends its process after QUORIN_E2E_FILE_MINUTES (5): a records case alone can take minutes on a
# program that draws such a record, and each part runs its cases one program after another.
export QUORIN_E2E_FILE_MINUTES=60
if [ "$part" = all ] || [ "$part" = views ]; then
    (cd "$ROOT/web" && npx vite build --logLevel warn)
    node "$ROOT/bench/catalogue/measure.mjs" "$runs"
fi
if [ "$part" = all ] || [ "$part" = records ]; then
    [ -x "$BUILD_DIR/quorin" ] || { echo "missing $BUILD_DIR/quorin: build first" >&2; exit 1; }
    dbus-run-session -- xvfb-run -a -s "-screen 0 1600x900x24 -noreset" \
        node "$ROOT/bench/catalogue/records.mjs" "${1:-1}" "${@:3}"
fi
if [ "$part" = all ] || [ "$part" = pictures ]; then
    [ -x "$BUILD_DIR/quorin" ] || { echo "missing $BUILD_DIR/quorin: build first" >&2; exit 1; }
    "$BUILD_DIR/picture-decoder-bench"
    dbus-run-session -- xvfb-run -a -s "-screen 0 1600x900x24 -noreset" \
        node "$ROOT/bench/catalogue/pictures.mjs" "${1:-1}" "${@:3}"
fi
