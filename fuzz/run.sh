#!/usr/bin/env bash
# fuzz/run.sh MINUTES: runs every fuzz target for MINUTES minutes, all at the same time (each
# target is one process, so one core), from its seed corpus and regression inputs; then
# minimises fuzz/corpus/NAME anew with the inputs that added coverage, and copies every
# failing input into fuzz/regressions/NAME. Prints the executions of each target. Run it
# before landing a change to a parser, and commit what it changed. Non-zero when a target
# failed, or its corpus could not be minimised.
set -uo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
minutes="${1:-}"
if ! [[ "$minutes" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: fuzz/run.sh MINUTES" >&2
    exit 2
fi
set -e
build_fuzzers
set +e

runs="$FUZZ_BUILD_DIR/long-runs/$(date +%Y%m%d-%H%M%S)"
names=()
for fuzzer in "$ROOT"/fuzz/*_fuzzer.cpp; do names+=("$(basename "$fuzzer" .cpp)"); done
if [ "${#names[@]}" -gt "$(nproc)" ]; then
    log "note: ${#names[@]} targets share $(nproc) cores; the figures will be lower"
fi
log "fuzzing ${#names[@]} targets for $minutes min each, in $runs"

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# libFuzzer ends a run after the minutes and an input after -timeout; a target that hangs where
# libFuzzer does not look (its start, its exit) is stopped five minutes later.
target_limit=$((minutes * 60 + 300))
for name in "${names[@]}"; do
    short=${name%_fuzzer}
    work="$runs/$name"
    mkdir -p "$work/new"
    (
        cd "$work" || exit
        timeout --kill-after=30s "${target_limit}s" "$FUZZ_BUILD_DIR/$name" \
            -max_total_time=$((minutes * 60)) -max_len=4096 -timeout=30 -print_final_stats=1 \
            -artifact_prefix="$work/" new "$ROOT/fuzz/corpus/$short" \
            "$ROOT/fuzz/regressions/$short" >output.txt 2>&1
        echo $? >status
    ) &
done
wait

# The executions a run made: libFuzzer's final count, else its last progress line.
executions_of() {
    local output="$1" count
    count=$(sed -n 's/^stat::number_of_executed_units: *//p' "$output" | tail -n 1)
    [ -n "$count" ] || count=$(sed -n 's/^#\([0-9][0-9]*\)[[:space:]].*/\1/p' "$output" | tail -n 1)
    echo "${count:-0}"
}

failed=0
total=0
printf '\n%-26s %14s %15s %8s  %s\n' target executions "corpus files" size result
for name in "${names[@]}"; do
    short=${name%_fuzzer}
    work="$runs/$name"
    corpus="$ROOT/fuzz/corpus/$short"
    result=ok
    if [ "$(cat "$work/status")" != 0 ]; then
        result="FAILED (output: $work/output.txt)"
        failed=1
    fi
    for artifact in "$work"/crash-* "$work"/leak-* "$work"/timeout-* "$work"/oom-*; do
        [ -f "$artifact" ] || continue
        cp "$artifact" "$ROOT/fuzz/regressions/$short/"
        result="$result; kept fuzz/regressions/$short/$(basename "$artifact")"
    done
    # The seed corpus is minimised anew from itself and the new inputs (-set_cover_merge, the
    # merge that keeps the fewest inputs for the same coverage), so it keeps only what adds
    # coverage and stays small however many runs it has seen.
    before=$(find "$corpus" -type f | wc -l)
    mkdir -p "$work/merged"
    if timeout --kill-after=30s 30m "$FUZZ_BUILD_DIR/$name" -set_cover_merge=1 -max_len=4096 \
        "$work/merged" "$corpus" "$work/new" >"$work/merge.txt" 2>&1; then
        rm -rf "$corpus"
        mv "$work/merged" "$corpus"
    else
        result="$result; merge failed ($work/merge.txt)"
        failed=1
    fi
    after=$(find "$corpus" -type f | wc -l)
    executions=$(executions_of "$work/output.txt")
    total=$((total + executions))
    printf '%-26s %14s %15s %8s  %s\n' "$name" "$executions" "$before -> $after" \
        "$(du -sh --apparent-size "$corpus" | cut -f1)" "$result"
done
printf '%-26s %14s\n' "all targets" "$total"
exit $failed
