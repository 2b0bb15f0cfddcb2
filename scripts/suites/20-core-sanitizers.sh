# Core tests once more, under AddressSanitizer and UndefinedBehaviorSanitizer. The tree builds the
# program too, for 25-program-sanitizers; no test here opens a window.
# Time limit: 45 minutes
source "$(dirname "$0")/../lib.sh"
set -e
dir="$ROOT/build/sanitizers"
# A tree configured before it built the program is configured anew (its objects stay).
grep -qs '^QUORIN_WITH_GUI:BOOL=ON$' "$dir/CMakeCache.txt" || rm -f "$dir/build.ninja"
# clang's sanitizers build the tests in about two thirds of the time gcc's take; line tables are
# all the sanitizers' reports need.
build_tree "$dir" -DCMAKE_BUILD_TYPE=Debug -DQUORIN_SANITIZE=ON -DQUORIN_WITH_GUI=ON \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DCMAKE_C_FLAGS_DEBUG=-gline-tables-only -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only
# The bridge script's tests run JavaScriptCore, as the program does (gui-ubsan.supp says why).
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:suppressions=$ROOT/tests/e2e/support/gui-ubsan.supp \
    ctest --test-dir "$dir" --output-on-failure -j"$(nproc)" --no-tests=error --timeout 300
