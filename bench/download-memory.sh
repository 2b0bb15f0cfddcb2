#!/usr/bin/env bash
# Memory per download: COUNT (3000) downloads of SIZE (20K) through the dispatcher on a
# headless host, each task removed once it has completed, from the loopback test server (a
# process of its own, so its memory is not counted). Prints resident memory and the heap in
# use before and after, and what each download left behind; KEEP_EVENTS=1 lets the host keep
# every event, as the core tests' host does.
# Goal: resident memory grows by less than 0.5 KB a download.
#   bench/download-memory.sh            COUNT=1000 SIZE=1M KEEP_EVENTS=1 bench/download-memory.sh
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
COUNT=${COUNT:-3000}
SIZE=${SIZE:-20K}
for program in bench-download-memory quorin-test-server; do
    [ -x "$BUILD_DIR/$program" ] || { echo "missing $program: build first" >&2; exit 1; }
done
work=$(mktemp -d /dev/shm/quorin-memory.XXXXXX)  # tmpfs: the disk is not what is measured
server_pid=""
trap '[ -n "$server_pid" ] && kill "$server_pid"; rm -rf "$work"' EXIT
"$BUILD_DIR/quorin-test-server" --generate "/file.bin=$SIZE" >"$work/port" &
server_pid=$!
for _ in $(seq 100); do [ -s "$work/port" ] && break; sleep 0.05; done
port=$(head -1 "$work/port")
mkdir "$work/out"

echo "$COUNT downloads of $SIZE, $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg)"
"$BUILD_DIR/bench-download-memory" "http://127.0.0.1:$port/file.bin" "$work/out" "$COUNT" \
    ${KEEP_EVENTS:+keep-events} >/dev/null
echo "load average afterwards: $(cut -d' ' -f1-3 /proc/loadavg)"
