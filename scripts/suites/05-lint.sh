# Format and lint: the core's sources as .clang-format has them, the page linted (the build has
# type-checked it already: the page's build is tsc, then vite). Both checks run whatever the
# other found, so one run names every file that differs; a check that finds no file fails.
# Time limit: 10 minutes
source "$(dirname "$0")/../lib.sh"
set -uo pipefail
cd "$ROOT" || exit 1
status=0
# The list is read before clang-format runs: given no file, clang-format checks nothing and
# passes, which is what a git that cannot list the checkout (or refuses it as unsafe) gave it.
mapfile -d '' sources < <(git ls-files -z -- 'src/*.cpp' 'src/*.hpp' 'tests/*.cpp' 'tests/*.hpp' \
    'tools/*.cpp' 'tools/*.hpp' 'fuzz/*.cpp' 'fuzz/*.hpp' 'bench/*.cpp' 'bench/*.hpp')
if ! wait $!; then
    log "git could not list the sources, so their format was not checked"
    status=1
elif [ ${#sources[@]} -eq 0 ]; then
    log "git listed no source to check the format of"
    status=1
else
    clang-format --dry-run --Werror "${sources[@]}" || status=1
fi
cd "$ROOT/web" || exit 1
npx eslint --max-warnings 0 src || status=1
exit $status
