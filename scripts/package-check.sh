#!/usr/bin/env bash
# Builds the package (scripts/package.sh) and checks it as a player gets it: the files it
# holds, its dependencies (runtime packages only), its desktop entry and metainfo, and the
# executable unpacked into a temporary root, moved elsewhere, telling its version and
# playing a short headless run.
set -euo pipefail
cd "$(dirname "$0")/.."
id=io.github.trunkline.TrunkLine
fail() {
  echo "package-check: $*" >&2
  exit 1
}

deb=$(scripts/package.sh)
echo "package-check: $deb"

# The contents: the executable, every resource, the desktop entry, the metainfo, the icons.
contents=$(dpkg-deb -c "$deb" | sed -E 's/^([^ ]+ +){5}//')
expected=(./usr/bin/trunkline "./usr/share/applications/$id.desktop"
  "./usr/share/metainfo/$id.metainfo.xml")
while IFS= read -r file; do
  expected+=("./usr/share/trunkline/${file#resources/}")
done < <(find resources -type f | sort)
sizes=(16 24 32 48 64 128 256 512)
for size in "${sizes[@]}"; do
  expected+=("./usr/share/icons/hicolor/${size}x${size}/apps/$id.png")
done
expected+=("./usr/share/icons/hicolor/scalable/apps/$id.svg")
for file in "${expected[@]}"; do
  grep -qxF "$file" <<<"$contents" || fail "$file is missing from the package"
done

# Dependencies: what the executable links, as Debian's runtime packages, and the font.
depends=$(dpkg-deb -f "$deb" Depends)
echo "package-check: depends on $depends"
for needed in libc6 libsdl2 libsqlite3 libbullet fonts-dejavu-core; do
  grep -q "$needed" <<<"$depends" || fail "no dependency on $needed"
done
if tr ',' '\n' <<<"$depends" | grep -qE -- '-dev\b'; then fail "a -dev package among the dependencies"; fi

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root/unpacked"
mv "$root/unpacked" "$root/moved"
exe="$root/moved/usr/bin/trunkline"
share="$root/moved/usr/share"

for size in "${sizes[@]}"; do
  png="$share/icons/hicolor/${size}x${size}/apps/$id.png"
  # Width and height are the big-endian words at bytes 16 and 20 of the PNG header.
  read -r w h < <(od -An -tu1 -j16 -N8 "$png" |
    awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
  [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$png is ${w}x${h}, not ${size}x${size}"
done
desktop-file-validate "$share/applications/$id.desktop" || fail "the desktop entry is not valid"
appstreamcli validate --no-net --explain "$share/metainfo/$id.metainfo.xml" ||
  fail "the metainfo is not valid"

# The shipped executable knows nothing of this source tree.
if grep -qaF "$PWD" "$exe"; then fail "the executable holds the source path $PWD"; fi
if ldd "$exe" | grep -q "not found"; then fail "a library is missing: $(ldd "$exe")"; fi

version=$(dpkg-deb -f "$deb" Version)
said=$(env -u TRUNKLINE_RESOURCES "$exe" --version)
[ "$said" = "Trunk Line $version" ] || fail "--version says '$said', the package is $version"

summary=$(cd "$root" && env -u TRUNKLINE_RESOURCES "$exe" --headless --scene Main --autoplay \
  --seconds 5 --summary --prefs "$root/prefs.sqlite3") || fail "the installed game failed to run"
grep -q '"frames":300' <<<"$summary" || fail "the headless run stopped early: $summary"
echo "package-check: the installed game ran: $summary"
