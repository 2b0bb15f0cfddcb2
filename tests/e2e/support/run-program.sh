#!/usr/bin/env bash
# Started by WebKitWebDriver in place of the program: runs it, keeps its output for the test
# that failed, and records its exit code, which the driver itself does not report.
"$QUORIN_E2E_BINARY" "$@" >>"$QUORIN_E2E_LOG" 2>&1
code=$?
echo "$code" > "$QUORIN_E2E_EXIT_FILE"
exit "$code"
