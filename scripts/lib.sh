# Shared steps of ./run and ./test: install what is missing, then build.
# Sourced, not run.

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="$ROOT/build"

log() { printf '==> %s\n' "$*"; }

# Every scripts/apt/*.txt lists Debian packages, one or more a line; '#' starts a comment.
required_packages() {
    local -
    set -o pipefail # a list that cannot be read is an error, not an empty list
    cat "$ROOT"/scripts/apt/*.txt | sed 's/#.*//' | tr -s ' \t' '\n' | sed '/^$/d' | sort -u
}

ensure_packages() {
    local - missing
    set -o pipefail
    missing=$(required_packages | while read -r pkg; do
        dpkg-query -W -f='${Status}\n' "$pkg" 2>/dev/null | grep -q 'install ok installed' || echo "$pkg"
    done)
    # Node.js may come from another source than Debian's package; only install it when absent.
    if ! command -v node >/dev/null 2>&1; then missing="$missing nodejs npm"; fi
    if [ -n "$(echo $missing)" ]; then
        log "installing packages: $(echo $missing)"
        local sudo=""
        [ "$(id -u)" -eq 0 ] || sudo="sudo"
        # Another build on this machine may hold the package lock: wait for it.
        # Nothing that waits on the network waits without a limit, and a limit ends what it
        # limits: a program that does not stop when asked is killed. dpkg gets longer to stop of
        # itself, as a kill in the middle of its work leaves its database to be repaired.
        $sudo timeout --kill-after=2m 15m apt-get -o DPkg::Lock::Timeout=600 update -qq
        DEBIAN_FRONTEND=noninteractive $sudo timeout --kill-after=2m 40m apt-get -o DPkg::Lock::Timeout=600 \
            install -y -qq --no-install-recommends $missing
    fi
}

# web/node_modules follows web/package-lock.json; reinstall only when the lock changed.
ensure_web_packages() {
    [ -f "$ROOT/web/package.json" ] || return 0
    local stamp="$ROOT/web/node_modules/.lock-stamp"
    if [ ! -f "$stamp" ] || ! cmp -s "$ROOT/web/package-lock.json" "$stamp"; then
        log "installing web packages"
        (cd "$ROOT/web" && timeout --kill-after=30s 15m npm ci --no-audit --no-fund --loglevel=error)
        cp "$ROOT/web/package-lock.json" "$stamp"
    fi
    if [ -f "$ROOT/tests/e2e/package.json" ]; then
        local e2e_stamp="$ROOT/tests/e2e/node_modules/.lock-stamp"
        if [ ! -f "$e2e_stamp" ] || ! cmp -s "$ROOT/tests/e2e/package-lock.json" "$e2e_stamp"; then
            log "installing end-to-end test packages"
            (cd "$ROOT/tests/e2e" && timeout --kill-after=30s 15m npm ci --no-audit --no-fund --loglevel=error)
            cp "$ROOT/tests/e2e/package-lock.json" "$e2e_stamp"
        fi
    fi
}

# build_tree DIR [extra cmake args...]: configure once, then an incremental ninja build.
build_tree() {
    local dir="$1"; shift
    if [ ! -f "$dir/build.ninja" ]; then
        cmake -S "$ROOT" -B "$dir" -G Ninja "$@" >/dev/null
    fi
    cmake --build "$dir"
}

build_all() {
    log "building"
    build_tree "$BUILD_DIR" -DCMAKE_BUILD_TYPE=RelWithDebInfo
}

# clang's sanitizer runtimes (the sanitizer and fuzz builds) name functions and lines in their
# reports through llvm-symbolizer.
export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer

# The libFuzzer build (clang, ASan + UBSan) of every fuzz/*_fuzzer.cpp, into build/fuzzers (the
# main build keeps its replay programs in build/fuzz).
FUZZ_BUILD_DIR="$BUILD_DIR/fuzzers"
build_fuzzers() {
    if [ ! -f "$FUZZ_BUILD_DIR/build.ninja" ]; then
        cmake -S "$ROOT" -B "$FUZZ_BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
            -DQUORIN_FUZZ=ON -DQUORIN_WITH_GUI=OFF -DCMAKE_C_COMPILER=clang-14 \
            -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
    fi
    cmake --build "$FUZZ_BUILD_DIR" --target fuzzers
}

# start_own_display: an Xvfb of the calling script's own as DISPLAY, stopped and waited for when
# that script exits (xvfb-run only signals its Xvfb as it leaves, and the Xvfb was still closing
# when the suite had ended, so the runner had to stop it). Xvfb resets whenever its last client
# leaves, which happens between the programs of one run, and a program that connects during the
# reset "cannot open the display": -noreset. (Four clients coming and going at once: 34 of 600
# could not open the display with resets, none without.) -displayfd writes the display's number
# once it takes clients.
start_own_display() {
    OWN_DISPLAY_NUMBER=$(mktemp)
    Xvfb -displayfd 3 -screen 0 1600x900x24 -noreset -nolisten tcp 3>"$OWN_DISPLAY_NUMBER" 2>/dev/null &
    OWN_DISPLAY_PID=$!
    trap stop_own_display EXIT
    until [ -s "$OWN_DISPLAY_NUMBER" ]; do
        kill -0 "$OWN_DISPLAY_PID" 2>/dev/null || { echo "Xvfb did not start"; exit 1; }
        sleep 0.1
    done
    export DISPLAY=":$(cat "$OWN_DISPLAY_NUMBER")"
}
stop_own_display() {
    kill "$OWN_DISPLAY_PID" 2>/dev/null || true
    wait "$OWN_DISPLAY_PID" 2>/dev/null || true  # its status is not the script's
    rm -f "$OWN_DISPLAY_NUMBER"
}
