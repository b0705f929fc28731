#!/usr/bin/env bash
# Installs the Debian packages the desktop build and its tests need, only those that are
# missing. The browser build's own (emscripten, chromium, sources) come with scripts/web.sh,
# through scripts/web-deps.sh, so that playing the game does not install a browser.
set -euo pipefail

packages=(
  build-essential cmake pkg-config git
  libbullet-dev libsqlite3-dev nlohmann-json3-dev libglm-dev
  libgtest-dev libbenchmark-dev tzdata
  libsdl2-dev libepoxy-dev libimgui-dev libstb-dev fonts-dejavu-core
  xvfb xauth libgl1-mesa-dri
  clang-14 libclang-rt-14-dev util-linux mount
  # the package and its check (scripts/package.sh, scripts/package-check.sh)
  dpkg-dev desktop-file-utils appstream
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q
$sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
