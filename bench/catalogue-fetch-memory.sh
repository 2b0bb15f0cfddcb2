#!/usr/bin/env bash
# The peak memory of one catalogue fetch of a hostile body of control bytes (each is six bytes
# of JSON in the answer), through the command, the page's envelope and the web view's parse,
# for each SIZE (default: the 60 MB of the hostile catalogue, and just under and over the
# core's limit), with and without a Content-Length.
# Goal: under 400 MB for the 60 MB body; a small multiple of the body for any body taken.
#   bench/catalogue-fetch-memory.sh            SIZES="1000000 60000000" bench/catalogue-fetch-memory.sh
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
bench="$BUILD_DIR/catalogue-fetch-memory-bench"
[ -x "$bench" ] || { echo "missing $bench: build first" >&2; exit 1; }
SIZES=${SIZES:-"60000000 $((12 * 1024 * 1024)) $((12 * 1024 * 1024 + 1))"}
echo "$(nproc) cores, load $(cat /proc/loadavg)"
for size in $SIZES; do
    for framing in exact unframed; do
        echo "body of $size control bytes, $framing:"
        "$bench" "$size" "$framing" | sed 's/^/  /'
    done
done
