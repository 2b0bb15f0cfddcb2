# End-to-end: the real program under Xvfb, driven through WebKitWebDriver, inside a session
# bus of its own (GLib would otherwise start buses that outlive the program).
# Time limit: 30 minutes
source "$(dirname "$0")/../lib.sh"
set -e
for needed in quorin quorin-e2e-close-window quorin-test-server; do
    [ -x "$BUILD_DIR/$needed" ] || { echo "missing $BUILD_DIR/$needed (build with the GUI on)"; exit 1; }
done
cd "$ROOT/tests/e2e"
# One test file at a time: each starts the program, and CI may have only two cores.
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1600x900x24" \
    node --test --test-concurrency=1 tests/
