# Core tests (GoogleTest through ctest).
source "$(dirname "$0")/../lib.sh"
ctest --test-dir "$BUILD_DIR" --output-on-failure -j"$(nproc)" --no-tests=error
