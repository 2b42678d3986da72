#!/usr/bin/env bash
# install_test.sh BUILD-DIR SOURCE-DIR VERSION: installs the build into a
# scratch folder and checks what a person and a desktop find there.
set -uo pipefail
build=$1 src=$2 version=$3
for tool in man groff desktop-file-validate python3; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool not found"; exit 77; }
done
fails=0
fail() { echo "FAIL: $*"; fails=$((fails + 1)); }

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix=$root/usr
cmake --install "$build" --prefix "$prefix" >/dev/null || { echo "FAIL: cmake --install"; exit 1; }

programs=(probeview probegame probebatch showreport)
for p in "${programs[@]}"; do
  [ -x "$prefix/bin/$p" ] || fail "bin/$p not installed"
done
for f in share/man/man5/b2d.dat.5 share/doc/probe/README.md share/doc/probe/NEWS; do
  [ -s "$prefix/$f" ] || fail "$f not installed"
done

# The manual pages: each renders with no warning of groff or man (the
# check lintian makes), in the C locale as in UTF-8, and has its sections.
pages=("$prefix"/share/man/man1/*.1 "$prefix"/share/man/man5/*.5)
[ ${#pages[@]} -eq 5 ] || fail "expected 5 manual pages, found ${#pages[@]}"
for page in "${pages[@]}"; do
  name=$(basename "$page")
  LC_ALL=C grep -nP '[^\x00-\x7F]' "$page" && fail "$name: bytes outside ASCII (write them as \\[uXXXX])"
  warnings=$(groff -man -ww -z -Tutf8 "$page" 2>&1)
  [ -z "$warnings" ] || fail "$name: groff: $warnings"
  for locale in C C.UTF-8; do
    warnings=$(LC_ALL=$locale MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$page" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "$name ($locale): man: $warnings"
  done
  text=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$page" 2>/dev/null)
  for section in NAME SYNOPSIS DESCRIPTION "SEE ALSO"; do
    [ "$name" = b2d.dat.5 ] && [ "$section" = SYNOPSIS ] && continue
    grep -q "^$section" <<<"$text" || fail "$name: no $section section"
  done
  case $name in *.1) grep -q "^EXIT STATUS" <<<"$text" || fail "$name: no EXIT STATUS section" ;; esac
  # Every page it refers to is installed.
  for ref in $(grep -oE '[a-z][a-z0-9._]*\([15]\)' <<<"$text" | sort -u); do
    target=${ref%(*}
    sec=${ref#*(}
    sec=${sec%)}
    [ -e "$prefix/share/man/man$sec/$target.$sec" ] || fail "$name refers to $ref, which is not installed"
  done
done

# Each program: --version gives the project's version, --help names its
# manual page, which is installed; the page's version is the same.
for p in "${programs[@]}"; do
  got=$("$prefix/bin/$p" --version)
  [ "$got" = "$p (probe) $version" ] || fail "$p --version: '$got'"
  "$prefix/bin/$p" --help | grep -q "^Manual: man $p " || fail "$p --help does not name its manual page"
  [ -s "$prefix/share/man/man1/$p.1" ] || fail "no manual page $p.1"
  grep -q "^\.TH [A-Z]* 1 [0-9-]* \"probe $version\"" "$prefix/share/man/man1/$p.1" || fail "$p.1 is not of version $version"
done
grep -q "^\.TH B2D\.DAT 5 [0-9-]* \"probe $version\"" "$prefix/share/man/man5/b2d.dat.5" || fail "b2d.dat.5 is not of version $version"
head -1 "$src/debian/changelog" | grep -q "^probe ($version) " || fail "debian/changelog does not begin with $version"
grep -q "^$version " "$src/NEWS" || fail "NEWS says nothing of $version"

# The menu entries: valid, in a terminal, starting an installed program the
# menu's way, with an icon that is installed and is well-formed SVG.
for p in probeview probegame; do
  entry=$prefix/share/applications/$p.desktop
  [ -s "$entry" ] || { fail "$p.desktop not installed"; continue; }
  out=$(desktop-file-validate "$entry" 2>&1)
  [ -z "$out" ] || fail "$p.desktop: $out"
  grep -qx "Exec=$p --menu" "$entry" || fail "$p.desktop does not start '$p --menu'"
  grep -qx "Terminal=true" "$entry" || fail "$p.desktop does not ask for a terminal"
  icon=$(sed -n 's/^Icon=//p' "$entry")
  svg=$prefix/share/icons/hicolor/scalable/apps/$icon.svg
  [ -s "$svg" ] || { fail "$p.desktop: icon $icon not installed"; continue; }
  python3 -c 'import sys, xml.etree.ElementTree as E
r = E.parse(sys.argv[1]).getroot()
sys.exit(0 if r.tag == "{http://www.w3.org/2000/svg}svg" and r.get("viewBox") else 1)' "$svg" ||
    fail "$icon.svg is not an SVG picture with a viewBox"
done

[ "$fails" -eq 0 ] || { echo "$fails failures"; exit 1; }
echo "install: every check passed"
