#!/usr/bin/env bash
# Installs what is missing, builds everything under AddressSanitizer and
# UndefinedBehaviorSanitizer, runs every test once, then runs each fuzz target for a short
# fixed time (scripts/fuzz.sh), and last builds the web target and smoke-tests it in headless
# Chromium (scripts/web.sh --check). JOBS sets how many compile and test jobs run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
scripts/install-deps.sh
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DTRUNKLINE_SANITIZE=ON
cmake --build build-asan -j"$jobs"
# Leaks are checked once the tests of a process have run, before it exits
# (tests/support/leak_check_before_exit.cpp): LeakSanitizer's own check at exit stops every
# thread while Mesa's and X11's are being torn down, and its tracer crashed there under load.
# LeakSanitizer's record of the dynamic TLS of libraries loaded at run time (the GL
# driver's) can hold a bogus block with this glibc, and scanning it crashed the tracer in
# GL tests run side by side on one X server (intercept_tls_get_addr=0 leaves it out). Our
# own thread_local data is static TLS, still scanned.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:leak_check_at_exit=0:abort_on_error=1:intercept_tls_get_addr=0}"
export LSAN_OPTIONS="${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Every test runs once and must pass: no retries, so a test that fails now and then shows.
ctest_run=(ctest --test-dir build-asan --output-on-failure -j"$jobs")
# Rendering tests open real windows: give them a virtual display when there is none.
if [ -z "${DISPLAY:-}" ]; then
  ctest_run=(xvfb-run -a -s "-screen 0 1920x1080x24" "${ctest_run[@]}")
fi
"${ctest_run[@]}"
# The .deb builds, holds what it should and its installed executable plays.
JOBS="$jobs" scripts/package-check.sh
JOBS="$jobs" scripts/fuzz.sh 20
# The browser build and its smoke test in headless Chromium (scripts/web.sh).
JOBS="$jobs" scripts/web.sh --check
