# libFuzzer smoke: every fuzz/*_fuzzer.cpp built with clang-14 (ASan + UBSan), run briefly.
# Non-zero when a fuzzer finds a crash.
source "$(dirname "$0")/../lib.sh"
set -e
dir="$ROOT/build/fuzz"
if [ ! -f "$dir/build.ninja" ]; then
    cmake -S "$ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORIN_FUZZ=ON \
        -DQUORIN_WITH_GUI=OFF -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
fi
cmake --build "$dir" --target fuzzers
seconds="${QUORIN_FUZZ_SECONDS:-20}"
status=0
for fuzzer in "$ROOT"/fuzz/*_fuzzer.cpp; do
    name=$(basename "$fuzzer" .cpp)
    work="$dir/runs/$name"
    mkdir -p "$work/corpus"
    log "fuzzing $name for ${seconds}s"
    if ! (cd "$work" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
            UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
            "$dir/$name" -max_total_time="$seconds" -max_len=4096 -print_final_stats=0 \
            corpus >"$work/output.txt" 2>&1); then
        log "$name failed; its output:"
        tail -n 60 "$work/output.txt"
        status=1
    fi
done
exit $status
