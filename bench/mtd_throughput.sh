#!/usr/bin/env bash
# Throughput of the multi-thread downloader on loopback, same machine, same run:
#   1. a 1 GiB file from a server that throttles every connection (so connections matter),
#      through start_multi_thread_download, against aria2c -x8 -s8 -k1M and the single-stream
#      engine, and against the limit the throttle sets (8 connections x the per-connection rate);
#   2. the same file unthrottled, against the single-stream engine and aria2c.
# Prints the median time of RUNS runs of each and the throughput ratios.
#   bench/mtd_throughput.sh            (after ./test or a build into build/)
#   SIZE=256M RATE=10485760 RUNS=5 bench/mtd_throughput.sh
set -euo pipefail
ROOT="$(cd "$(dirname "$0")/.." && pwd)"
BUILD="$ROOT/build"
SIZE="${SIZE:-1G}"
RATE="${RATE:-26214400}"  # bytes per second per connection (25 MiB/s)
RUNS="${RUNS:-3}"
CONNECTIONS=8
WORK="$(mktemp -d /tmp/mtd-bench.XXXXXX)"
SERVERS=()
cleanup() {
    for pid in "${SERVERS[@]}"; do kill "$pid" 2>/dev/null || true; done
    rm -rf "$WORK"
}
trap cleanup EXIT

for tool in "$BUILD/mtd-bench" "$BUILD/quorin-test-server"; do
    [ -x "$tool" ] || { echo "missing $tool: build first (./test)"; exit 1; }
done
command -v aria2c >/dev/null || { echo "missing aria2c"; exit 1; }
SINGLE="$BUILD/bench-single-stream"
[ -x "$SINGLE" ] || SINGLE=""

# start_server NAME [--throttle RATE]: prints the server's port.
start_server() {
    local name="$1"; shift
    "$BUILD/quorin-test-server" --generate "/big.bin=$SIZE" "$@" >"$WORK/$name.out" 2>"$WORK/$name.err" &
    SERVERS+=("$!")
    for _ in $(seq 500); do
        [ -s "$WORK/$name.out" ] && { head -n1 "$WORK/$name.out"; return; }
        sleep 0.02
    done
    echo "server $name did not start" >&2; exit 1
}

size_bytes() { python3 -c "import sys; s=sys.argv[1]; m={'K':1<<10,'M':1<<20,'G':1<<30}; print(int(s[:-1])*m[s[-1]] if s[-1] in m else int(s))" "$1"; }
BYTES=$(size_bytes "$SIZE")

now() { date +%s.%N; }
# run_one TOOL URL: seconds for one download of URL by TOOL, file checked for its size.
run_one() {
    local tool="$1" url="$2" target="$WORK/out.bin" start end
    [ "$tool" = single ] && target="$WORK/single/big.bin"
    rm -f "$target" "$target.aria2"
    mkdir -p "$WORK/single"
    start=$(now)
    case "$tool" in
        multi) "$BUILD/mtd-bench" "$url" "$target" >/dev/null ;;
        aria2c) aria2c -q -x8 -s8 -k1M --allow-overwrite=true -d "$WORK" -o out.bin "$url" ;;
        single) "$SINGLE" "$url" "$WORK/single" >/dev/null ;;
    esac
    end=$(now)
    [ "$(stat -c %s "$target")" = "$BYTES" ] || { echo "$tool: wrong size" >&2; exit 1; }
    python3 -c "print(f'{$end - $start:.3f}')"
}
median_time() {
    local times=() i
    for i in $(seq "$RUNS"); do times+=("$(run_one "$1" "$2")"); done
    printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'
}
mib_s() { python3 -c "print(f'{$BYTES / $1 / 1048576:.1f}')"; }
ratio() { python3 -c "print(f'{$1:.3f}')"; }

throttled_port=$(start_server throttled --throttle "$RATE")
plain_port=$(start_server plain)
throttled_url="http://127.0.0.1:$throttled_port/big.bin"
plain_url="http://127.0.0.1:$plain_port/big.bin"

echo "file: $SIZE ($BYTES bytes), runs: $RUNS (median), machine: $(nproc) cores"
limit=$(python3 -c "print($CONNECTIONS * $RATE)")
echo
echo "throttled: $RATE bytes/s per connection, limit for $CONNECTIONS connections $(python3 -c "print(f'{$limit / 1048576:.1f}')") MiB/s"
t_multi=$(median_time multi "$throttled_url")
t_aria=$(median_time aria2c "$throttled_url")
echo "  multi-thread  ${t_multi}s  $(mib_s "$t_multi") MiB/s"
echo "  aria2c        ${t_aria}s  $(mib_s "$t_aria") MiB/s"
if [ -n "$SINGLE" ]; then
    t_single=$(median_time single "$throttled_url")
    echo "  single-stream ${t_single}s  $(mib_s "$t_single") MiB/s"
    echo "  multi / single-stream: $(ratio "$t_single / $t_multi")"
else
    echo "  single-stream: pending (no bench-single-stream built)"
fi
echo "  multi / aria2c: $(ratio "$t_aria / $t_multi")   (goal >= 1.0)"
echo "  multi / limit:  $(ratio "$BYTES / $t_multi / $limit")   (goal >= 0.97)"

echo
echo "unthrottled"
u_multi=$(median_time multi "$plain_url")
u_aria=$(median_time aria2c "$plain_url")
echo "  multi-thread  ${u_multi}s  $(mib_s "$u_multi") MiB/s"
echo "  aria2c        ${u_aria}s  $(mib_s "$u_aria") MiB/s"
if [ -n "$SINGLE" ]; then
    u_single=$(median_time single "$plain_url")
    echo "  single-stream ${u_single}s  $(mib_s "$u_single") MiB/s"
    echo "  multi / single-stream: $(ratio "$u_single / $u_multi")   (goal >= 1.0)"
else
    echo "  multi / single-stream: pending (no bench-single-stream built)"
fi
echo "  multi / aria2c: $(ratio "$u_aria / $u_multi")"
