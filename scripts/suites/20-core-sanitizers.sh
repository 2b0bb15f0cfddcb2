# Core tests once more, under AddressSanitizer and UndefinedBehaviorSanitizer (no window code).
# Time limit: 45 minutes
source "$(dirname "$0")/../lib.sh"
set -e
dir="$ROOT/build/asan"
build_tree "$dir" -DCMAKE_BUILD_TYPE=Debug -DQUORIN_SANITIZE=ON -DQUORIN_WITH_GUI=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" --no-tests=error
