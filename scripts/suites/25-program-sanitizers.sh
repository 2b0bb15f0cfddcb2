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

# The display is this suite's own, stopped and waited for before the suite ends: xvfb-run only
# signals its Xvfb as it leaves, and the Xvfb was still closing when the suite had ended. As in
# 50-e2e, -noreset: programs come and go, and one that connects during a reset cannot open the
# display. -displayfd writes the display's number once it takes clients.
display_number=$(mktemp)
Xvfb -displayfd 3 -screen 0 1600x900x24 -noreset -nolisten tcp 3>"$display_number" 2>/dev/null &
xvfb=$!
stop_display() {
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true  # its status is not the suite's
    rm -f "$display_number"
}
trap stop_display EXIT
until [ -s "$display_number" ]; do
    kill -0 "$xvfb" 2>/dev/null || { echo "Xvfb did not start"; exit 1; }
    sleep 0.1
done
export DISPLAY=":$(cat "$display_number")"
# As in 50-e2e: the runner ends once every file has had its time.
dbus-run-session -- bash "$ROOT/scripts/run-test-files.sh" 1 $((QUORIN_E2E_FILE_MINUTES + 1)) \
    tests/bridge.test.js tests/bridge_answers.test.js
