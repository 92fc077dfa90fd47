#!/usr/bin/env bash
# A bounded fuzzing run: builds every fuzz target with clang, libFuzzer, ASan and UBSan, writes
# the seed corpus, and fuzzes each target for SECONDS (default 60). An input that crashes or
# hangs a target is saved in tests/fuzz/regressions/<target>/, which the test run replays. A
# target that crashes, hangs or cannot even load its corpus fails the run; the other targets are
# fuzzed all the same, and the run ends by naming the ones that failed.
#
# Usage: scripts/fuzz.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"

bash scripts/install-deps.sh --fuzz

build=build-fuzz
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DEKZ_FUZZ=ON -DEKZ_WERROR=ON \
  -DEKZ_BUILD_TESTS=OFF -DEKZ_BUILD_PYTHON=OFF -DEKZ_BUILD_BENCH=OFF -DEKZ_BUILD_EXAMPLES=OFF >/dev/null
cmake --build "$build" -j "$(nproc)"

failed=()
for fuzzer in "$build"/fuzz/fuzz_*; do
  target=$(basename "$fuzzer")
  target=${target#fuzz_}
  corpus="$build/fuzz-corpus/$target"
  regressions="tests/fuzz/regressions/$target"
  mkdir -p "$corpus" "$regressions"
  "$build/fuzz/ekz_fuzz_seeds" "$corpus" >/dev/null
  dictionary=()
  if [ -f "tests/fuzz/fuzz_$target.dict" ]; then
    dictionary=(-dict="tests/fuzz/fuzz_$target.dict")
  fi
  echo "Fuzzing $target for $seconds s"
  log="$build/fuzz-$target.log"
  status=0
  # A feature stays rare for the power schedule while seen at most 8 times (255 by default):
  # each feature an input hits is looked for in the list of rare ones, and for the targets that
  # cover tens of thousands of features that list grew so long that the search took half the run.
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "$fuzzer" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 "${dictionary[@]}" \
      -entropic_feature_frequency_threshold=8 \
      -artifact_prefix="$regressions/" "$corpus" "$regressions" 2>&1 | tee "$log" || status=$?
  # libFuzzer reports the end of the corpus load before it mutates anything: a run without that
  # line never fuzzed, whatever its exit status.
  if [ "$status" -ne 0 ] || ! grep -q 'INITED' "$log"; then
    failed+=("$target")
  fi
done

if [ "${#failed[@]}" -gt 0 ]; then
  echo "Fuzz targets that failed or could not load their corpus: ${failed[*]}" >&2
  exit 1
fi
echo "Every fuzz target loaded its corpus and ran without a failure"
