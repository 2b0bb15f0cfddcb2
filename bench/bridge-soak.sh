#!/usr/bin/env bash
# The bridge soak (bench/bridge-soak/soak.mjs) against the optimised program, or the one
# QUORIN_E2E_BINARY names, inside a display and a session bus of its own.
#   bench/bridge-soak.sh [minutes] [all|answers|reloads]
set -euo pipefail
source "$(dirname "$0")/../scripts/lib.sh"
[ -x "$BUILD_DIR/quorin" ] || { echo "missing $BUILD_DIR/quorin: build first" >&2; exit 1; }
echo "$(nproc) cores, load $(cat /proc/loadavg)"
# The soak outlasts an end-to-end test file's own time limit.
export QUORIN_E2E_FILE_MINUTES=$((${1:-15} + 10))
exec dbus-run-session -- xvfb-run -a -s "-screen 0 1600x900x24 -noreset" \
    node "$ROOT/bench/bridge-soak/soak.mjs" "${1:-15}" "${2:-all}"
