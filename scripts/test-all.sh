#!/usr/bin/env bash
# Installs the dependencies, builds everything and runs every test: the C++ tests and the
# Python tests in the normal build, then the C++ tests again under ASan and UBSan, then the
# Windows build of the point-cache components under wine.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh

jobs=$(nproc)
export CTEST_OUTPUT_ON_FAILURE=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEKZ_WERROR=ON >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build -j "$jobs" --no-tests=error

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DEKZ_SANITIZE=ON -DEKZ_WERROR=ON \
      -DEKZ_BUILD_PYTHON=OFF -DEKZ_BUILD_BENCH=OFF >/dev/null
cmake --build build-sanitize -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build-sanitize -j "$jobs" --no-tests=error

# The point-cache components built for Windows and run under wine.
EKZ_JOBS="$jobs" bash scripts/windows-cross-check.sh
