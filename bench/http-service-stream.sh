#!/usr/bin/env bash
# The page's HTTP service streaming SIZE (256 MiB) to the page (fetch, fetch_send, then
# fetch_read_body pieces parsed and base64-decoded as the page does) against `curl -o
# /dev/null` of the same URL from a loopback nginx, PAIRS alternating pairs; prints the median
# MB/s of both.
#   bench/http-service-stream.sh            SIZE=64M PAIRS=5 bench/http-service-stream.sh
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
source "$(dirname "$0")/loopback-nginx.sh"
SIZE=${SIZE:-256M}
PAIRS=${PAIRS:-7}
bench="$BUILD_DIR/http-service-stream-bench"
[ -x "$bench" ] || { echo "missing $bench: build first" >&2; exit 1; }
work=$(mktemp -d /dev/shm/quorin-http-service.XXXXXX)
trap 'stop_nginx; rm -rf "$work"' EXIT
mkdir -p "$work/www"
make_file "$work/www/body.bin" "$SIZE"
start_nginx "$work" "$work/www"
url="http://127.0.0.1:$NGINX_PORT/body.bin"
bytes=$(stat -c %s "$work/www/body.bin")

curl_rate() {
    curl -sf -o /dev/null -w '%{size_download} %{time_total}\n' "$url" |
        awk -v want="$bytes" '$1 != want {exit 1} {printf "%.0f\n", $1 / $2 / 1e6}'
}
service_rate() {
    "$bench" "$url" | awk -v want="$bytes" '$1 != want {exit 1} {print $(NF-1)}'
}

echo "body: $SIZE ($bytes bytes) from nginx, $PAIRS alternating pairs, $(nproc) cores, $(uptime)"
: >"$work/rates"
for i in $(seq 1 "$PAIRS"); do
    if [ $((i % 2)) -eq 1 ]; then c=$(curl_rate); s=$(service_rate); else s=$(service_rate); c=$(curl_rate); fi
    echo "  pair $i: curl $c MB/s, HTTP service $s MB/s"
    echo "$c $s" >>"$work/rates"
done
printf 'median MB/s: curl %.0f, HTTP service %.0f (ratio %.3f)\n' \
    "$(awk '{print $1}' "$work/rates" | median)" "$(awk '{print $2}' "$work/rates" | median)" \
    "$(awk '{print $2 / $1}' "$work/rates" | median)"
