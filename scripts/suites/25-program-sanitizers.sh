# The bridge's end-to-end tests once more, against the program of the sanitizer tree
# (20-core-sanitizers): a fault in what crosses between the page and the core shows here as the
# sanitizer's report, where the optimised program may only crash some time later.
# Time limit: 20 minutes
source "$(dirname "$0")/../lib.sh"
set -e
dir="$ROOT/build/sanitizers"
[ -f "$dir/build.ninja" ] || { echo "no sanitizer tree in $dir: run 20-core-sanitizers first"; exit 1; }
cmake --build "$dir" --target quorin
for needed in quorin-e2e-close-window quorin-test-server; do
    [ -x "$BUILD_DIR/$needed" ] || { echo "missing $BUILD_DIR/$needed (build with the GUI on)"; exit 1; }
done
cd "$ROOT/tests/e2e"
# GTK and WebKit are built without the sanitizers and leave much of what they hold to the end
# of the process: leaks are for the core tests to find, in the same code under LeakSanitizer.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$ROOT/tests/e2e/support/gui-ubsan.supp
export QUORIN_E2E_BINARY="$dir/quorin"
# The instrumented program is slower: each file gets twice the time of the optimised run.
export QUORIN_E2E_FILE_MINUTES=${QUORIN_E2E_FILE_MINUTES:-10}

start_own_display
# As in 50-e2e: the runner ends once every file has had its time.
dbus-run-session -- bash "$ROOT/scripts/run-test-files.sh" 1 $((QUORIN_E2E_FILE_MINUTES + 1)) \
    tests/bridge.test.js tests/bridge_answers.test.js
