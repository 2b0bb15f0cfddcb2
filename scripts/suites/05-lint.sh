# Format and lint: the core's sources as .clang-format has them, the page linted (the build has
# type-checked it already: the page's build is tsc, then vite). Fails on the first file that differs.
# Time limit: 10 minutes
source "$(dirname "$0")/../lib.sh"
set -e
cd "$ROOT"
git ls-files -z -- 'src/*.cpp' 'src/*.hpp' 'tests/*.cpp' 'tests/*.hpp' 'tools/*.cpp' 'tools/*.hpp' \
    'fuzz/*.cpp' 'fuzz/*.hpp' 'bench/*.cpp' 'bench/*.hpp' |
    xargs -0 clang-format --dry-run --Werror
cd "$ROOT/web"
npx eslint --max-warnings 0 src
