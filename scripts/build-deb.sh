#!/usr/bin/env bash
# Builds the Debian package from this checkout and checks it with lintian.
#   scripts/build-deb.sh              out/deb/probe_VERSION_ARCH.deb
#   scripts/build-deb.sh --no-lintian the package only
# The build runs in a copy of the files of the checkout (tracked ones and new
# ones that git does not ignore) under out/deb/src/, so that neither the
# checkout nor its parent folder gets dpkg-buildpackage's files. Install the
# package with:  apt install ./out/deb/probe_*.deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
lintian=1
[ "${1:-}" = "--no-lintian" ] && lintian=0

bash "$root/scripts/install-deps.sh" --deb
version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
out="$root/out/deb"
src="$out/src/probe-$version"
rm -rf "$out"
mkdir -p "$src"
(cd "$root" && git ls-files -z --cached --others --exclude-standard | xargs -0 cp --parents -t "$src" --)
# One compiler per processor unless DEB_BUILD_OPTIONS says otherwise.
export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-parallel=$(nproc)}"
(cd "$src" && dpkg-buildpackage -b -us -uc)
deb=$(ls "$out"/src/probe_"$version"_*.deb)
mv "$out"/src/probe*_"$version"_* "$out"/  # the package, its debug symbols, .buildinfo, .changes
rm -rf "$out/src"
deb="$out/$(basename "$deb")"
echo "built $deb"
# What the programs need at run time and no tool finds by itself: SDL2 and
# Xlib, opened when the first window opens, and the stroked font; SDL2_gfx
# only lends its font data at build time.
depends=$(dpkg-deb -f "$deb" Depends)
for p in hershey-fonts-data libsdl2-2.0-0 libx11-6; do
  grep -q "\b$p\b" <<<"$depends" || { echo "build-deb: the package does not depend on $p: $depends" >&2; exit 1; }
done
if grep -q "libsdl2-gfx" <<<"$depends"; then
  echo "build-deb: the package depends on SDL2_gfx, which it does not need: $depends" >&2
  exit 1
fi
if [ "$lintian" = 1 ]; then
  # Every tag but the informational ones; the only one expected is the
  # licence that the owners have not chosen yet (debian/copyright).
  lintian --fail-on error,warning --display-info "$deb"
fi
