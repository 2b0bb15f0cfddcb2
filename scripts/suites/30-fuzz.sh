# libFuzzer smoke: every fuzz/*_fuzzer.cpp built with clang-14 (ASan + UBSan), each run briefly
# from its seed corpus and regression inputs, so a short run starts where the last long one
# (fuzz/run.sh) ended. New inputs go to build/fuzzers/runs, never into the committed corpus.
# Every target runs whatever the others found; each one that fails is named after the last has
# ended, with its output and the input it failed on, and fails the suite.
# Time limit: 30 minutes
source "$(dirname "$0")/../lib.sh"
set -uo pipefail
set -e
build_fuzzers
set +e
seconds="${QUORIN_FUZZ_SECONDS:-20}"
# libFuzzer ends a run after the seconds and an input after -timeout; a target that hangs where
# libFuzzer does not look (its start, its exit) is stopped here, in time for its report.
target_limit=$((seconds + 300))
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
        cd "$work" || exit
        timeout --kill-after=30s "${target_limit}s" "$FUZZ_BUILD_DIR/$name" -max_total_time="$seconds" \
            -max_len=4096 -timeout=30 -print_final_stats=0 -artifact_prefix="$work/" new \
            "$ROOT/fuzz/corpus/$short" "$ROOT/fuzz/regressions/$short" >output.txt 2>&1
        echo $? >status
    ) &
    names+=("$name")
done
wait

# A failed target's output without libFuzzer's progress lines (the sanitizer's report is whole),
# then each input it kept as failing, in base64 so that it can be taken from the log.
report_failure() {
    local name="$1" work="$2" code="$3" artifact kept=no
    case "$code" in
        124 | 137) log "$name did not end within ${target_limit}s and was stopped; its output:" ;;
        *) log "$name failed (exit status ${code:-unknown}); its output:" ;;
    esac
    grep -v $'^#[0-9]*\t' "$work/output.txt"
    for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
        [ -f "$artifact" ] || continue
        kept=yes
        log "$name failed on $artifact ($(stat -c %s "$artifact") bytes), in base64:"
        base64 "$artifact"
    done
    [ "$kept" = yes ] || log "$name kept no input it failed on"
}

failed=()
for name in "${names[@]}"; do
    work="$FUZZ_BUILD_DIR/runs/$name"
    code=$(cat "$work/status" 2>/dev/null)
    if [ "$code" != 0 ]; then
        report_failure "$name" "$work" "$code"
        failed+=("$name")
    fi
done
if [ ${#failed[@]} -gt 0 ]; then
    log "${#failed[@]} of ${#names[@]} targets failed: ${failed[*]}"
    exit 1
fi
log "all ${#names[@]} targets ran without a failure"
