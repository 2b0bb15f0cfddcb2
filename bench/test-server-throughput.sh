#!/usr/bin/env bash
# How fast the loopback test server serves generated content: a 1 GiB body to curl, whole and as
# four parallel ranges. The download benchmarks need it well above the clients they measure.
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
size=${1:-1G}
output=$(mktemp)
"$BUILD_DIR/quorin-test-server" --generate "/big.bin=$size" >"$output" &
pid=$!
trap 'kill "$pid" 2>/dev/null || true; rm -f "$output"' EXIT
for _ in $(seq 1 50); do [ -s "$output" ] && break; sleep 0.1; done
url="http://127.0.0.1:$(head -n 1 "$output")/big.bin"

whole=$(curl -s -o /dev/null -w '%{speed_download} %{size_download}' "$url")
echo "whole body: $(awk '{printf "%.0f MB/s over %d bytes", $1 / 1e6, $2}' <<<"$whole")"

bytes=$(curl -sI "$url" | tr -d '\r' | awk -F': ' 'tolower($1) == "content-length" {print $2}')
quarter=$((bytes / 4))
start=$(date +%s.%N)
ranges=()
for i in 0 1 2 3; do
    first=$((i * quarter))
    last=$([ "$i" -eq 3 ] && echo $((bytes - 1)) || echo $((first + quarter - 1)))
    curl -s -o /dev/null -r "$first-$last" "$url" &
    ranges+=($!)
done
wait "${ranges[@]}"
end=$(date +%s.%N)
echo "four ranges: $(awk -v b="$bytes" -v s="$start" -v e="$end" 'BEGIN {printf "%.0f MB/s", b / (e - s) / 1e6}')"
