#!/usr/bin/env bash
# make package's Debian package, made by cpack from this build into a temporary folder:
# named brickyard_VERSION_ARCH.deb, its control fields filled in and its dependencies found,
# the files of make install under /usr, the unpacked brickyard-headless answering --version,
# and lintian finding no error. Arguments: build folder, source folder.
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }
for tool in dpkg-deb dpkg-shlibdeps file cpack lintian; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps all)"
done

work=$(mktemp -d "$build/debian-package.XXXXXX")
trap 'rm -rf "$work"' EXIT
(cd "$build" && cpack -G DEB -B "$work" >"$work/cpack.log" 2>&1) || fail "cpack: $(cat "$work/cpack.log")"
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
deb="$work/brickyard_${version}_$(dpkg --print-architecture).deb"
[ -f "$deb" ] || fail "no $(basename "$deb"): $(ls "$work")"

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = brickyard ] && [ "$(field Version)" = "$version" ] ||
  fail "package $(field Package) version $(field Version)"
[ "$(field Section)" = devel ] || fail "section $(field Section)"
field Depends | grep -q "libpng16-16" || fail "dependencies not found from the programs: $(field Depends)"
[ "$(field Description | wc -l)" -gt 3 ] || fail "no long description"

dpkg-deb -x "$deb" "$work/root" || fail "dpkg-deb -x"
while read -r kind path; do
  case "$kind" in "#"* | "") continue ;; window) [ -x "$build/brickyard" ] || continue ;; *) path=$kind ;; esac
  [ -f "$work/root/usr/$path" ] || fail "not in the package: /usr/$path"
done <"$source/tests/installed.files"
answer=$("$work/root/usr/bin/brickyard-headless" --version) || fail "brickyard-headless --version failed"
[[ "$answer" == "brickyard-headless $version"* ]] || fail "brickyard-headless --version said: $answer"

lintian --fail-on error "$deb" >"$work/lintian.log" 2>&1 || fail "lintian: $(cat "$work/lintian.log")"
echo "Debian package: $(basename "$deb"), $(field Depends)"
grep -E "^[EWI]:" "$work/lintian.log" || true
