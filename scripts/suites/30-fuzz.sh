# libFuzzer smoke: every fuzz/*_fuzzer.cpp built with clang-14 (ASan + UBSan), each run briefly
# from its seed corpus and regression inputs, so a short run starts where the last long one
# (fuzz/run.sh) ended. New inputs go to build/fuzzers/runs, never into the committed corpus.
# Non-zero when a fuzzer finds a crash.
# Time limit: 30 minutes
source "$(dirname "$0")/../lib.sh"
set -e
build_fuzzers
seconds="${QUORIN_FUZZ_SECONDS:-20}"
jobs=$(nproc)
log "fuzzing each target for ${seconds}s, $jobs at a time"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
names=()
for fuzzer in "$ROOT"/fuzz/*_fuzzer.cpp; do
    name=$(basename "$fuzzer" .cpp)
    short=${name%_fuzzer}
    work="$FUZZ_BUILD_DIR/runs/$name"
    rm -rf "$work"
    mkdir -p "$work/new"
    # Each target is one process, so one core: as many at once as there are cores.
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n; done
    (
        cd "$work"
        "$FUZZ_BUILD_DIR/$name" -max_total_time="$seconds" -max_len=4096 -timeout=30 -print_final_stats=0 \
            -artifact_prefix="$work/" new "$ROOT/fuzz/corpus/$short" \
            "$ROOT/fuzz/regressions/$short" >output.txt 2>&1
        echo $? >status
    ) &
    names+=("$name")
done
wait

status=0
for name in "${names[@]}"; do
    work="$FUZZ_BUILD_DIR/runs/$name"
    if [ "$(cat "$work/status")" != 0 ]; then
        log "$name failed; its output:"
        tail -n 60 "$work/output.txt"
        status=1
    fi
done
exit $status
