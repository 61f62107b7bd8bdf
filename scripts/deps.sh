#!/bin/sh
# Installs the Debian/Ubuntu packages a target needs, only those missing.
# Usage: scripts/deps.sh build|test|package|bench|lint|web|fuzz|board
set -eu

# The last line: the world board (quilvarendos-board) and --submit.
pkgs_build="cmake g++ make pkg-config libsdl2-dev libx11-dev libpng-dev libgif-dev zlib1g-dev libdeflate-dev nettle-dev libgtest-dev libgmock-dev nlohmann-json3-dev \
    libcurl4-openssl-dev libcpp-httplib-dev libsqlite3-dev libpq-dev libicu-dev"
# The Debian packages: dpkg-shlibdeps (dpkg-dev) works out their dependencies;
# em++ (emscripten) builds the page the board's package serves.
pkgs_package="$pkgs_build dpkg-dev emscripten"
# xkb-data and x11-xkb-utils (setxkbmap): the window test on a Hebrew layout.
pkgs_test="$pkgs_build xvfb xdotool imagemagick x11-apps x11-utils x11-xserver-utils openbox \
    xkb-data x11-xkb-utils $pkgs_package lintian man-db nlohmann-json3-dev"
pkgs_bench="$pkgs_build libbenchmark-dev libsdl2-gfx-dev xvfb x11-utils openbox valgrind"
pkgs_lint="clang-tidy cppcheck clang-format shellcheck"
pkgs_web="emscripten chromium firefox-esr"
pkgs_fuzz="$pkgs_build clang libclang-rt-14-dev"
# The world board beyond its libraries (in the build set): PostgreSQL, which
# its tests start privately (initdb, pg_ctl) and --database can use.
pkgs_board="$pkgs_build postgresql"

case "${1:-build}" in
build) want="$pkgs_build" ;;
test) want="$pkgs_test $pkgs_web $pkgs_fuzz $pkgs_board" ;;
package) want="$pkgs_package" ;;
bench) want="$pkgs_bench $pkgs_board wrk" ;;
lint) want="$pkgs_build $pkgs_lint" ;;
web) want="$pkgs_web" ;;
fuzz) want="$pkgs_fuzz" ;;
board) want="$pkgs_board" ;;
*) echo "deps.sh: unknown set '$1'" >&2; exit 2 ;;
esac

missing=""
for p in $want; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done
# npm: any working npm will do (Debian's, or one that came with Node.js).
case "${1:-build}" in
test | web)
    if ! command -v npm >/dev/null 2>&1; then missing="$missing npm"; fi ;;
esac

[ -z "$missing" ] && exit 0

if ! command -v apt-get >/dev/null 2>&1; then
    echo "Missing packages:$missing (no apt-get here: install them by hand)" >&2
    exit 1
fi
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "deps.sh: installing$missing"
log=$(mktemp)
if ! { $SUDO apt-get update -q || true; } >"$log" 2>&1 ||
    ! DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends \
        $missing >>"$log" 2>&1; then
    tail -n 20 "$log" >&2
    rm -f "$log"
    echo "deps.sh: could not install$missing" >&2
    exit 1
fi
rm -f "$log"
