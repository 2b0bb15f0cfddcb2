#!/usr/bin/env bash
# run-test-files.sh JOBS MINUTES FILE...: runs each node:test file in a test runner of its own,
# JOBS at a time, each within MINUTES. Every file runs whatever the others did; a file's output is
# shown whole (as it comes when JOBS is 1, else once the file has ended), and each file that failed,
# was stopped or ran no test (each one skipped, or none declared: a skip left in by mistake) is
# named at the end.
#
# A runner per file, not one for all: node's runner waits for a file it stopped to end (which a
# file holding browsers need not do), and with --test-force-exit it ends before its reporter has
# written the last results, the failures among them, to a pipe.
set -uo pipefail
source "$(dirname "$0")/lib.sh"
jobs="$1" minutes="$2"
shift 2
if [ $# -eq 0 ]; then
    echo "no test file to run"
    exit 1
fi
files=("$@")
ran_tests_reporter="$(cd "$(dirname "$0")" && pwd)/ran-tests-reporter.mjs"
outputs=$(mktemp -d)
trap 'rm -rf "$outputs"' EXIT

# A test that hangs is named by the runner at MINUTES; a file that still does not end (a handle
# left open, a signal not taken) is stopped a minute later, with everything it started.
run_file() {
    local index="$1" started=$SECONDS status
    timeout --kill-after=30s "$((minutes + 1))m" node --test --test-reporter=spec \
        --test-reporter-destination=stdout --test-reporter="$ran_tests_reporter" \
        --test-reporter-destination="$outputs/$index.ran" \
        --test-timeout=$((minutes * 60000)) "${files[$index]}" &
    echo $! >"$outputs/$index.pid"
    wait $!
    status=$?
    echo "$status $((SECONDS - started))" >"$outputs/$index.status"
}

failed=()
report() {
    local index="$1" status seconds ran
    read -r status seconds <"$outputs/$index.status"
    # The count the reporter wrote; none when the runner ended before its reporters did.
    read -r ran 2>/dev/null <"$outputs/$index.ran" || ran=
    case "$status" in
        0)
            if [[ "$ran" =~ ^[1-9][0-9]*$ ]]; then
                log "${files[$index]} passed ($seconds s, tests run: $ran)"
            elif [ "$ran" = 0 ]; then
                log "${files[$index]} ran no test: each was skipped or a todo, or it declares none ($seconds s)"
                failed+=("${files[$index]}")
            else
                log "${files[$index]} ended without a count of the tests it ran ($seconds s)"
                failed+=("${files[$index]}")
            fi
            ;;
        124 | 137)
            log "${files[$index]} did not end within $((minutes + 1)) minutes and was stopped"
            failed+=("${files[$index]}")
            ;;
        *)
            log "${files[$index]} failed (exit status $status, $seconds s)"
            failed+=("${files[$index]}")
            ;;
    esac
}

started=()
shown=()
show_ended() {
    local index
    for index in "${started[@]}"; do
        [ -z "${shown[$index]:-}" ] && [ -f "$outputs/$index.status" ] || continue
        [ "$jobs" -eq 1 ] || cat "$outputs/$index.output"
        report "$index"
        shown[$index]=yes
    done
}

# Stopped from outside (the suite's limit, an interrupt): each running file is stopped (timeout
# passes the signal on to the file's own process group), and what it wrote so far is shown.
stopped() {
    local index
    for index in "${started[@]}"; do
        [ -z "${shown[$index]:-}" ] || continue
        kill -TERM "$(cat "$outputs/$index.pid" 2>/dev/null)" 2>/dev/null
        [ "$jobs" -eq 1 ] || cat "$outputs/$index.output"
        log "${files[$index]} was stopped with the run"
    done
    exit 1
}
trap stopped INT TERM

for index in "${!files[@]}"; do
    while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do
        wait -n
        show_ended
    done
    started+=("$index")
    if [ "$jobs" -eq 1 ]; then
        run_file "$index" &
    else
        run_file "$index" >"$outputs/$index.output" 2>&1 &
    fi
done
while [ -n "$(jobs -rp)" ]; do
    wait -n
    show_ended
done
show_ended

if [ ${#failed[@]} -gt 0 ]; then
    log "${#failed[@]} of ${#files[@]} test files failed: ${failed[*]}"
    exit 1
fi
log "all ${#files[@]} test files passed"
