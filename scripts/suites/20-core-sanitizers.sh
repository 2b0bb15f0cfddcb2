# Core tests once more, under AddressSanitizer and UndefinedBehaviorSanitizer (no window code).
# Time limit: 45 minutes
source "$(dirname "$0")/../lib.sh"
set -e
dir="$ROOT/build/sanitizers"
# clang's sanitizers build the tests in about two thirds of the time gcc's take; line tables are
# all the sanitizers' reports need.
build_tree "$dir" -DCMAKE_BUILD_TYPE=Debug -DQUORIN_SANITIZE=ON -DQUORIN_WITH_GUI=OFF \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" --no-tests=error --timeout 300
