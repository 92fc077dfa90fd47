#!/usr/bin/env bash
# Cross-builds the Windows routines and their check program for 64-bit Windows and runs it under
# wine, in a temporary prefix. Without the compiler or wine it says so and succeeds.
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v x86_64-w64-mingw32-g++-posix > /dev/null 2>&1; then
    echo "skipped: x86_64-w64-mingw32-g++-posix not found (Debian package g++-mingw-w64-x86-64-posix)"
    exit 0
fi
WINE=""
for lCandidate in wine64 /usr/lib/wine/wine64; do
    if command -v "$lCandidate" > /dev/null 2>&1; then
        WINE="$lCandidate"
        break
    fi
done
if [ -z "$WINE" ]; then
    echo "skipped: wine64 not found (Debian package wine64)"
    exit 0
fi

lWork="$(mktemp -d)"
trap 'rm -rf "$lWork"' EXIT
lStart=$(date +%s)
cmake -S tests/windows -B "$lWork/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" > "$lWork/configure.log" ||
    { cat "$lWork/configure.log"; exit 1; }
cmake --build "$lWork/build" -j6
mkdir -p "$lWork/run"
(cd "$lWork/run" && WINEPREFIX="$lWork/prefix" WINEDEBUG=-all "$WINE" "$lWork/build/hxwin_test.exe")
echo "windows cross check: $(( $(date +%s) - lStart )) s"
