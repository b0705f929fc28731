#!/usr/bin/env bash
# Builds the Debian package: a Release build without tests or benchmarks in build-package/,
# packed by CPack. Prints the path of the .deb (the build's own output goes to stderr).
# JOBS sets how many compile jobs run at once.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${JOBS:-$(nproc)}"
{
  cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DTRUNKLINE_TESTS=OFF -DTRUNKLINE_BENCH=OFF
  cmake --build build-package -j"$jobs"
  rm -f build-package/*.deb
  (cd build-package && cpack -G DEB)
} >&2
deb=$(ls build-package/*.deb)
echo "$PWD/$deb"
