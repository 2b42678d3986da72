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
if [ "$lintian" = 1 ]; then
  # Every tag but the informational ones; the only one expected is the
  # licence that the owners have not chosen yet (debian/copyright).
  lintian --fail-on error,warning --display-info "$deb"
fi
