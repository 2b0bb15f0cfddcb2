#!/usr/bin/env bash
# A 1 GiB single-stream download from the loopback test server through the real engine, against
# `curl -o` of the same URL in the same run: throughput ratio and CPU seconds per GiB of both.
# Goal: ratio >= 0.95, engine CPU <= 1.2 x curl's.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
size=${1:-1G}
work=$(mktemp -d)
"$BUILD_DIR/quorin-test-server" --generate "/big.bin=$size" >"$work/port" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
for _ in $(seq 1 50); do [ -s "$work/port" ] && break; sleep 0.1; done
url="http://127.0.0.1:$(head -n 1 "$work/port")/big.bin"

# Prints "wall user system" seconds of one command.
measure() { /usr/bin/time -f '%e %U %S' -o "$work/time" "$@" >/dev/null && cat "$work/time"; }

mkdir -p "$work/engine"
read -r curl_wall curl_user curl_sys < <(measure curl -s -o "$work/curl.bin" "$url")
read -r engine_wall engine_user engine_sys < <(measure "$BUILD_DIR/bench-single-stream" "$url" "$work/engine")

if ! cmp -s "$work/curl.bin" "$work/engine/big.bin"; then
    echo "the engine's file differs from curl's" >&2
    exit 1
fi
bytes=$(stat -c %s "$work/curl.bin")
awk -v b="$bytes" -v cw="$curl_wall" -v cu="$curl_user" -v cs="$curl_sys" \
    -v ew="$engine_wall" -v eu="$engine_user" -v es="$engine_sys" 'BEGIN {
    gib = b / 1073741824
    printf "curl:   %.0f MB/s, %.2f CPU s/GiB\n", b / cw / 1e6, (cu + cs) / gib
    printf "engine: %.0f MB/s, %.2f CPU s/GiB\n", b / ew / 1e6, (eu + es) / gib
    printf "throughput ratio engine/curl: %.2f (goal >= 0.95)\n", cw / ew
    printf "CPU ratio engine/curl: %.2f (goal <= 1.2)\n", (eu + es) / (cu + cs)
}'
