#!/usr/bin/env bash
# Single stream: SIZE (1 GiB) from a loopback nginx (sendfile) to tmpfs, the engine through
# its commands against `curl -o` of the same URL, in PAIRS (at least 7) alternating pairs;
# prints the median throughput ratio and the median CPU ratio.
# Goal: throughput ratio >= 1.0, CPU <= 1.0 x curl's.
#   bench/single-stream-download.sh            SIZE=256M PAIRS=9 bench/single-stream-download.sh
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
source "$(dirname "$0")/loopback-nginx.sh"
SIZE=${SIZE:-${1:-1G}}
PAIRS=${PAIRS:-7}
[ -x "$BUILD_DIR/bench-single-stream" ] || { echo "missing bench-single-stream: build first" >&2; exit 1; }
work=$(mktemp -d /dev/shm/quorin-single.XXXXXX)  # tmpfs: the disk is not what is measured
trap 'stop_nginx; rm -rf "$work"' EXIT
mkdir -p "$work/www" "$work/out"
make_file "$work/www/big.bin" "$SIZE"
start_nginx "$work" "$work/www"
url="http://127.0.0.1:$NGINX_PORT/big.bin"
bytes=$(stat -c %s "$work/www/big.bin")

# run TOOL: "wall cpu" seconds of one download, the file checked against the served one once.
run() {
    rm -rf "$work/out"/*
    case "$1" in
        curl) /usr/bin/time -f '%e %U %S' -o "$work/time" curl -sf -o "$work/out/big.bin" "$url" ;;
        engine) /usr/bin/time -f '%e %U %S' -o "$work/time" "$BUILD_DIR/bench-single-stream" "$url" "$work/out" >/dev/null ;;
    esac
    if [ ! -e "$work/checked-$1" ]; then
        cmp -s "$work/www/big.bin" "$work/out/big.bin" || { echo "$1: the file differs" >&2; exit 1; }
        touch "$work/checked-$1"
    fi
    awk '{printf "%s %.3f\n", $1, $2 + $3}' "$work/time"
}

echo "file: $SIZE ($bytes bytes) from nginx to tmpfs, $PAIRS alternating pairs, $(nproc) cores, $(uptime)"
: >"$work/ratios"
for i in $(seq 1 "$PAIRS"); do
    if [ $((i % 2)) -eq 1 ]; then
        read -r cw cc < <(run curl); read -r ew ec < <(run engine)
    else
        read -r ew ec < <(run engine); read -r cw cc < <(run curl)
    fi
    awk -v i="$i" -v b="$bytes" -v cw="$cw" -v cc="$cc" -v ew="$ew" -v ec="$ec" 'BEGIN {
        printf "  pair %d: curl %.0f MB/s %.2f CPU s, engine %.0f MB/s %.2f CPU s\n", i, b / cw / 1e6, cc, b / ew / 1e6, ec }'
    echo "$cw $ew $cc $ec" >>"$work/ratios"
done
printf 'median throughput ratio engine/curl: %.3f (goal >= 1.0)\n' \
    "$(awk '{print $1 / $2}' "$work/ratios" | median)"
printf 'median CPU ratio engine/curl: %.3f (goal <= 1.0)\n' \
    "$(awk '{print ($3 > 0 ? $4 / $3 : 0)}' "$work/ratios" | median)"
printf 'median MB/s: curl %.0f, engine %.0f\n' \
    "$(awk -v b="$bytes" '{print b / $1 / 1e6}' "$work/ratios" | median)" \
    "$(awk -v b="$bytes" '{print b / $2 / 1e6}' "$work/ratios" | median)"
