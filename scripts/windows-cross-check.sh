#!/usr/bin/env bash
# Cross-builds the point-cache components for 64-bit Windows (MinGW-w64) and runs their Windows
# check program and their tests under wine, in a new wine prefix that is removed afterwards.
# Installs the cross compiler, wine and the GoogleTest sources when missing. Fails when a build
# step or any test fails.
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)

packages=(cmake ninja-build mingw-w64 g++-mingw-w64-x86-64-posix wine64 googletest)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ "${#missing[@]}" -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# Debian keeps the 64-bit loader out of PATH.
wine=""
for candidate in "$(command -v wine64 || true)" /usr/lib/wine/wine64 /usr/lib64/wine/wine64; do
  if [ -n "$candidate" ] && [ -x "$candidate" ]; then wine=$candidate; break; fi
done
if [ -z "$wine" ]; then
  echo "windows-cross-check: no wine64 found" >&2
  exit 1
fi
wineserver=$(dirname "$wine")/wineserver
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || true)

build=${EKZ_WINDOWS_BUILD:-build-windows}
jobs=${EKZ_JOBS:-$(nproc)}
cmake -S tests/windows -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64-x86_64.cmake" >/dev/null
cmake --build "$build" -j "$jobs" --target hxwin_child hxwin_test hx_windows_tests

prefix=$(mktemp -d)
run=$(mktemp -d)
cleanup() {
  if [ -n "$wineserver" ]; then WINEPREFIX="$prefix" "$wineserver" -k >/dev/null 2>&1 || true; fi
  rm -rf "$prefix" "$run"
}
trap cleanup EXIT
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset DISPLAY
# A new prefix is set up before the first program runs; its own start-up messages say nothing of ours.
"$wine" wineboot --init >/dev/null 2>&1 || true
cp "$build"/hxwin_child.exe "$build"/hxwin_test.exe "$build"/hx_windows_tests.exe "$run"/

# Left out: tests of the POSIX C locale's conversions and classes, and of permission bits,
# which Windows does not have.
posix_only="hxStringTest.LossyNarrowFormIsNotCachedForAnyEncoding:hxCharactersTest.WideClassesAddTheLetterModifiers"
posix_only+=":hxCharactersTest.InvalidUtf8FallsBackToReplacementsWithinTheDestination"
posix_only+=":hxCharactersTest.LocaleConversionsReplaceWhatTheLocaleCannotHold"
posix_only+=":FLMemoryTest.TemporaryNamesLieInAPrivateFolder"

passed=0
failed=0
for program in hxwin_test.exe "hx_windows_tests.exe --gtest_filter=-$posix_only"; do
  echo "== $program (wine)"
  # shellcheck disable=SC2086
  if (cd "$run" && "$wine" $program </dev/null); then
    passed=$((passed + 1))
  else
    echo "windows-cross-check: $program failed" >&2
    failed=$((failed + 1))
  fi
done
echo "Windows programs under wine in $(( $(date +%s) - started )) s:"
echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
