#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Extra arguments go to trunkline.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j"$(nproc)" --target trunkline
exec build/trunkline "$@"
