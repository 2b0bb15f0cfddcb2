# The sample catalogue server as ./run starts it: the catalogue names its own origin, files and
# generated files are served, ranges work, faults named on the command line happen. It runs
# with its process id in a folder of its own, so a server that ./run keeps open is left alone.
# Time limit: 5 minutes
source "$(dirname "$0")/../lib.sh"
set -uo pipefail
export SAMPLE_SERVER_DIR
SAMPLE_SERVER_DIR=$(mktemp -d)
origin=$(bash "$ROOT/scripts/start-sample-server.sh" \
    --fault /files/light-notes-1.4.2.zip=fail:1 --fault /files/font-pack-readme.txt=close:10) || exit 1
pid=$(cat "$SAMPLE_SERVER_DIR/sample-server.pid")
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$SAMPLE_SERVER_DIR"' EXIT

passed=0
failed=0
# check NAME COMMAND...: runs the command, counts it, names it when it fails.
check() {
    local name="$1"
    shift
    if "$@"; then passed=$((passed + 1)); else failed=$((failed + 1)); echo "failed: $name"; fi
}
# No request may wait for ever on a server that stalls.
curl() { command curl --max-time 30 "$@"; }
bytes() { curl -sf "$@" | wc -c; }
status() { curl -s -o /dev/null -w '%{http_code}' "$origin$1"; }

catalogue=$(curl -sf "$origin/store/app.json")
check "the catalogue points at $origin" grep -q "\"downloadUrl\": \"$origin/files/" <<<"$catalogue"
check "no placeholder is left in the catalogue" bash -c '! grep -q "{{origin}}"' <<<"$catalogue"
check "the installer is served whole" test "$(bytes "$origin/files/pixel-paint-setup-2.1.0.exe")" -eq 65536
check "a range of a generated file" test "$(bytes -r 1000-1999 "$origin/files/ocean-temperature-256m.bin")" -eq 1000
check "a removed file is not found" test "$(status /files/removed/mirror-demo-1.0.exe)" = 404
check "fail:1 fails the first request only" test "$(status /files/light-notes-1.4.2.zip) $(status /files/light-notes-1.4.2.zip)" = "503 200"
check "close:10 cuts the body" bash -c "! curl --max-time 30 -sf -o /dev/null '$origin/files/font-pack-readme.txt'"
# The large file is throttled to 2 MiB/s: a mebibyte of it takes half a second at least.
seconds=$(curl -sf -o /dev/null -r 0-1048575 -w '%{time_total}' "$origin/files/ocean-temperature-256m.bin")
check "the large file is throttled ($seconds s a MiB)" awk -v s="$seconds" 'BEGIN { exit !(s >= 0.4) }'
check "a direct path is served" test "$(status /store/files/direct-path-demo-1.0.exe)" = 200
echo "sample server at $origin: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
