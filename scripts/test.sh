#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTRUNKLINE_SANITIZE=ON
cmake --build build-asan -j"$(nproc)"
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# A GL test process now and then dies in LeakSanitizer's exit-time tracer (a segfault while it
# stops Mesa's and X11's threads, after every test in it passed); such a test gets two more
# tries. A test that fails on its own fails all three.
CTEST=(ctest --test-dir build-asan --output-on-failure -j"$(nproc)" --repeat until-pass:3)
# Rendering tests open real windows: give them a virtual display when there is none.
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "${CTEST[@]}"
fi
"${CTEST[@]}"
