# End-to-end: the real program under Xvfb, driven through WebKitWebDriver, inside a session
# bus of its own (GLib would otherwise start buses that outlive the program).
# Time limit: 30 minutes
source "$(dirname "$0")/../lib.sh"
set -e
for needed in quorin quorin-e2e-close-window quorin-test-server; do
    [ -x "$BUILD_DIR/$needed" ] || { echo "missing $BUILD_DIR/$needed (build with the GUI on)"; exit 1; }
done
cd "$ROOT/tests/e2e"
# One test file at a time: each starts the program, and CI may have only two cores. A file stops
# itself after QUORIN_E2E_FILE_MINUTES (5) with the output of the programs it still has; the
# runner's limit, a minute later, is for a file that cannot.
file_minutes=${QUORIN_E2E_FILE_MINUTES:-5}
shopt -s globstar nullglob
test_files=(tests/**/*.test.js)
[ ${#test_files[@]} -gt 0 ] || { echo "no end-to-end test file (tests/e2e/tests/**/*.test.js) to run"; exit 1; }
start_own_display
dbus-run-session -- bash "$ROOT/scripts/run-test-files.sh" 1 $((file_minutes + 1)) "${test_files[@]}"
