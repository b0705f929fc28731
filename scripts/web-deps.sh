#!/usr/bin/env bash
# The web build's tools and sources: Debian's emscripten, chromium for the smoke test, and a
# deb-src entry so that `apt-get source` can fetch SDL2, Bullet, SQLite and Dear ImGui.
# Installs only what is missing; adds the deb-src entry only when the release has none.
set -euo pipefail

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
updated=0

codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")"
lists=(/etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources)
has_src=0
for f in "${lists[@]}"; do
  [ -f "$f" ] || continue
  # One-line form ("deb-src URI codename ...") or deb822 ("Types: deb deb-src" over "Suites: codename").
  if grep -qE "^[[:space:]]*deb-src[[:space:]].*[[:space:]]$codename[[:space:]]" "$f" ||
     awk -v c="$codename" 'BEGIN{RS=""} /Types:[^\n]*deb-src/ && $0 ~ ("Suites:[^\n]*[ \t]" c "([ \t\n]|$)") {f=1} END{exit !f}' "$f"; then
    has_src=1
  fi
done
if [ $has_src -eq 0 ]; then
  echo "Adding the deb-src entry for $codename"
  $sudo tee /etc/apt/sources.list.d/trunkline-src.sources >/dev/null <<SRC
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $codename
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SRC
  $sudo apt-get update -q
  updated=1
fi

# dpkg-dev unpacks the sources, tcl generates SQLite's amalgamation. node and npm run the
# smoke test; a node installed some other way (with its own npm) is used as it is.
packages=(emscripten chromium dpkg-dev xz-utils tcl)
command -v node >/dev/null || packages+=(nodejs)
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  [ $updated -eq 1 ] || $sudo apt-get update -q
  $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
