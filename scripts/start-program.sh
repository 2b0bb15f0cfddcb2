#!/usr/bin/env bash
# Starts the sample catalogue server on 127.0.0.1 and then the program with the update-server
# setting pointed at it (used by ./run). The program's window needs a display.
set -euo pipefail
source "$(dirname "$0")/lib.sh"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display: the program opens a window, so ./run needs DISPLAY (or WAYLAND_DISPLAY) set." >&2
    echo "The end-to-end tests run it without one: ./test e2e" >&2
    exit 1
fi

origin=$(bash "$ROOT/scripts/start-sample-server.sh")
server_pid=$(cat "$BUILD_DIR/sample-server.pid")
trap 'kill "$server_pid" 2>/dev/null || true' EXIT
log "sample catalogue server: $origin"
QUORIN_UPDATE_SERVER="$origin" "$BUILD_DIR/quorin" "$@"
