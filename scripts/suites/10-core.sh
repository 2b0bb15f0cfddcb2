# Core tests (GoogleTest through ctest).
# Time limit: 15 minutes
source "$(dirname "$0")/../lib.sh"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" --no-tests=error
