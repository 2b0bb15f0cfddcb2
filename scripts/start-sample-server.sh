#!/usr/bin/env bash
# Starts the sample catalogue server (build/quorin-test-server on tests/fixtures/catalogue) in the
# background on 127.0.0.1 and prints its address, e.g. http://127.0.0.1:43121.
# Its process id goes to build/sample-server.pid; stop it with: kill "$(cat build/sample-server.pid)".
# SAMPLE_SERVER_NAME=NAME uses build/NAME.pid and build/NAME.out instead, so that a second
# server (the test suite's) never takes the files of one that ./run keeps open.
# Extra arguments go to the server (for example --port 8080 or --throttle 2M).
set -euo pipefail
source "$(dirname "$0")/lib.sh"

server="$BUILD_DIR/quorin-test-server"
[ -x "$server" ] || { echo "build/quorin-test-server is not built; run ./test or ./run first" >&2; exit 1; }

name="${SAMPLE_SERVER_NAME:-sample-server}"
output="$BUILD_DIR/$name.out"
: >"$output"
"$server" --root "$ROOT/tests/fixtures/catalogue" \
    --generate /files/ocean-temperature-256m.bin=256M "$@" >"$output" 2>&1 &
pid=$!
echo "$pid" >"$BUILD_DIR/$name.pid"

# The server prints its port as its first line once it listens.
for _ in $(seq 1 100); do
    port=$(head -n 1 "$output" 2>/dev/null || true)
    if [[ "$port" =~ ^[0-9]+$ ]]; then
        echo "http://127.0.0.1:$port"
        exit 0
    fi
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
echo "the sample server did not start:" >&2
cat "$output" >&2
kill "$pid" 2>/dev/null || true
exit 1
