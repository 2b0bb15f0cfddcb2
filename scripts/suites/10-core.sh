# Core tests (GoogleTest through ctest).
# Time limit: 15 minutes
source "$(dirname "$0")/../lib.sh"
# Each test names 120 s; --timeout is for one that names nothing.
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" --no-tests=error --timeout 300
