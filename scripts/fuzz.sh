#!/usr/bin/env bash
# Builds the fuzz targets (fuzz/*_fuzz.cpp) with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs each for SECONDS (default 20) on its seeds in
# tests/fuzz/<target>/ plus what earlier runs found (build-fuzz/corpus/). Prints how many
# inputs each target ran; fails when one crashes, with the input kept in build-fuzz/findings/.
#   scripts/fuzz.sh          # the short run scripts/test.sh makes
#   scripts/fuzz.sh 1800     # a long search: half an hour per target
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-20}"
jobs="${JOBS:-$(nproc)}"
CC=clang-14 CXX=clang++-14 cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTRUNKLINE_FUZZ=ON -DTRUNKLINE_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs"
mkdir -p build-fuzz/findings
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
status=0
for target in input_script command_line settings_asset prefs_store; do
  corpus="build-fuzz/corpus/$target"
  log="build-fuzz/$target.log"
  mkdir -p "$corpus"
  # New inputs go to the first folder only: the seeds in tests/fuzz stay as they are.
  if ! "build-fuzz/${target}_fuzz" "$corpus" "tests/fuzz/$target" -max_total_time="$seconds" \
      -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
      -artifact_prefix="build-fuzz/findings/$target-" >"$log" 2>&1; then
    echo "fuzz: $target found a fault; see $log and build-fuzz/findings/"
    status=1
  fi
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  echo "fuzz: $target ran ${runs:-no} inputs in ${seconds} s"
done
exit $status
