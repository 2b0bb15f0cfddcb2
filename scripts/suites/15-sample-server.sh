# The sample catalogue server as ./run starts it: the catalogue names its own origin, files and
# generated files are served, ranges work, faults named on the command line happen.
source "$(dirname "$0")/../lib.sh"
set -euo pipefail
origin=$(bash "$ROOT/scripts/start-sample-server.sh" \
    --fault /files/light-notes-1.4.2.zip=fail:1 --fault /files/font-pack-readme.txt=close:10)
pid=$(cat "$BUILD_DIR/sample-server.pid")
trap 'kill "$pid" 2>/dev/null || true' EXIT

catalogue=$(curl -sf "$origin/store/app.json")
grep -q "\"downloadUrl\": \"$origin/files/" <<<"$catalogue" || { echo "catalogue does not point at $origin"; exit 1; }
if grep -q '{{origin}}' <<<"$catalogue"; then echo "placeholder left in the catalogue"; exit 1; fi
[ "$(curl -sf "$origin/files/pixel-paint-setup-2.1.0.exe" | wc -c)" -eq 65536 ] || { echo "installer size"; exit 1; }
[ "$(curl -sf -r 1000-1999 "$origin/files/ocean-temperature-256m.bin" | wc -c)" -eq 1000 ] || { echo "range of generated file"; exit 1; }
[ "$(curl -s -o /dev/null -w '%{http_code}' "$origin/files/removed/mirror-demo-1.0.exe")" = 404 ] || { echo "removed file"; exit 1; }
status() { curl -s -o /dev/null -w '%{http_code}' "$origin$1"; }
[ "$(status /files/light-notes-1.4.2.zip) $(status /files/light-notes-1.4.2.zip)" = "503 200" ] || { echo "fail:1"; exit 1; }
if curl -sf -o /dev/null "$origin/files/font-pack-readme.txt"; then echo "close:10 gave a whole body"; exit 1; fi
# The large file is throttled to 2 MiB/s: a mebibyte of it takes half a second at least.
seconds=$(curl -sf -o /dev/null -r 0-1048575 -w '%{time_total}' "$origin/files/ocean-temperature-256m.bin")
awk -v s="$seconds" 'BEGIN { exit !(s >= 0.4) }' || { echo "large file not throttled ($seconds s)"; exit 1; }
[ "$(status /store/files/direct-path-demo-1.0.exe)" = 200 ] || { echo "direct path"; exit 1; }
echo "sample server at $origin: 8 passed, 0 failed"
