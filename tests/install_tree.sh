#!/usr/bin/env bash
# make install as a packager runs it: cmake --install into a temporary DESTDIR, at a prefix
# other than the configured one. The installed programs then work from there: the headless
# host plays the sample session on a copy of the installed samples as the build tree's does,
# brickyard --new makes a level folder from them, the desktop entry and the metainfo
# validate, and each man page names every option its program's --help lists and renders
# without warnings. Arguments: build folder, source folder.
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }
for tool in desktop-file-validate appstreamcli man; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps all)"
done

work=$(mktemp -d "$build/install-tree.XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=/opt/brickyard-test
root="$work/stage$prefix"
DESTDIR="$work/stage" cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 ||
  fail "cmake --install: $(cat "$work/install.log")"

window=no
[ -x "$build/brickyard" ] && window=yes
while read -r kind path; do
  case "$kind" in "#"* | "") continue ;; window) [ $window = yes ] || continue ;; *) path=$kind ;; esac
  [ -f "$root/$path" ] || fail "not installed: $path"
done <"$source/tests/installed.files"
diff -r "$source/samples" "$root/share/brickyard/samples" >/dev/null ||
  fail "share/brickyard/samples differs from samples/"
# The manual as HTML, the pages scripts/manual-html makes, with every picture they show; no
# Markdown.
/usr/bin/python3 "$source/scripts/manual-html" "$work/manual" 2>/dev/null ||
  fail "scripts/manual-html failed"
diff -r "$work/manual" "$root/share/doc/brickyard/manual" >/dev/null ||
  fail "share/doc/brickyard/manual is not what scripts/manual-html makes"
[ -e "$root/share/doc/brickyard/docs" ] && fail "the manual's Markdown is installed"
for picture in $(grep -ho 'src="[^"]*"' "$root"/share/doc/brickyard/manual/*.html | sed 's/^src="//; s/"$//' | sort -u); do
  [ -f "$root/share/doc/brickyard/manual/$picture" ] || fail "the manual shows $picture, which is not installed"
done
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
for program in "$root"/bin/*; do
  name=$(basename "$program")
  answer=$("$program" --version)
  [[ "$answer" =~ ^$name\ ${version//./\\.}(\ \(git\ [^\)]+\))?$ ]] ||
    fail "$name --version said: $answer"
  [ "$answer" = "$("$build/$name" --version)" ] || fail "$name --version differs from the build's"
done

# The sample session with its save, on a copy of the installed samples and on the sources.
mkdir "$work/installed" "$work/built"
cp -r "$root/share/brickyard/samples/." "$work/installed/"
cp -r "$source/samples/." "$work/built/"
"$root/bin/brickyard-headless" -C "$work/installed" --script "$work/installed/session.keys" \
  >"$work/installed.out" 2>&1 || fail "installed brickyard-headless: $(cat "$work/installed.out")"
"$build/brickyard-headless" -C "$work/built" --script "$source/samples/session.keys" \
  >"$work/built.out" 2>&1 || fail "brickyard-headless: $(cat "$work/built.out")"
[ "$(stat -c %s "$work/installed/sample.lvl" 2>/dev/null)" = 640 ] ||
  fail "the installed host's session saved no 640-byte sample.lvl"
diff -r "$work/installed" "$work/built" >/dev/null ||
  fail "the installed host's session made other files than the build's"

if [ $window = yes ]; then
  # No display here: --new makes the folder, then stops with the no-display status 3.
  unset DISPLAY WAYLAND_DISPLAY SDL_VIDEODRIVER
  (cd "$work" && "$root/bin/brickyard" --new levels/new >"$work/new.out" 2>"$work/new.err")
  status=$?
  [ $status -eq 3 ] || fail "brickyard --new: status $status, not 3: $(cat "$work/new.err")"
  diff -r "$root/share/brickyard/samples" "$work/levels/new" >/dev/null ||
    fail "brickyard --new did not copy the installed samples"
  [ "$(cat "$work/new.out")" = "made levels/new, a level folder with a copy of the sample library" ] ||
    fail "brickyard --new does not say it made the folder: $(cat "$work/new.out")"
  # A folder that holds files: one line, status 2, the folder as it was.
  "$root/bin/brickyard" --new "$work/levels/new" >"$work/again.out" 2>"$work/again.err"
  status=$?
  [ $status -eq 2 ] && [ "$(wc -l <"$work/again.err")" -eq 1 ] ||
    fail "brickyard --new on a folder with files: status $status: $(cat "$work/again.err")"
  diff -r "$root/share/brickyard/samples" "$work/levels/new" >/dev/null ||
    fail "a refused brickyard --new changed the folder"
  # Started with no folder where there is no Bricks.lst, as the menu entry starts it in an
  # empty home: the documents folder's Brickyard, made from the installed samples.
  mkdir "$work/home"
  (cd "$work/home" && env -u XDG_CONFIG_HOME HOME="$work/home" "$root/bin/brickyard" \
    >/dev/null 2>"$work/home.err")
  diff -r "$root/share/brickyard/samples" "$work/home/Documents/Brickyard" >/dev/null ||
    fail "brickyard in an empty home did not make Documents/Brickyard from the samples: $(cat "$work/home.err")"
  grep -q "brick library is empty" "$work/home.err" && fail "brickyard in an empty home: $(cat "$work/home.err")"
  # Given a folder with no Bricks.lst: one line says so and how to start from the samples.
  mkdir "$work/empty"
  "$root/bin/brickyard" -C "$work/empty" >/dev/null 2>"$work/empty.err"
  head -n1 "$work/empty.err" | grep -q "brick library is empty.*brickyard --new DIR" ||
    fail "no line on the empty library: $(cat "$work/empty.err")"
  [ -z "$(ls -A "$work/empty")" ] || fail "brickyard wrote into a folder with no library"

  desktop-file-validate "$root/share/applications/brickyard.desktop" >"$work/validate" 2>&1 ||
    fail "desktop-file-validate: $(cat "$work/validate")"
  ! grep -q "error:" "$work/validate" || fail "desktop-file-validate: $(cat "$work/validate")"
  appstreamcli validate --no-net "$root"/share/metainfo/*.metainfo.xml >"$work/validate" 2>&1 ||
    fail "appstreamcli validate: $(cat "$work/validate")"
fi

# Man pages: every option and command of --help in the page, and a page groff takes silently.
for program in "$root"/bin/*; do
  name=$(basename "$program")
  page="$root/share/man/man1/$name.1.gz"
  warnings=$(man --warnings -E UTF-8 -l "$page" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man --warnings on $name.1: $warnings"
  text=$(MANWIDTH=200 man -E ascii -l "$page" 2>/dev/null | col -b)
  words=$("$program" --help | grep -oE -- '(^|[][ (|])--?[A-Za-z][A-Za-z-]*' | sed 's/^[][ (|]*//'
          "$program" --help | sed -n "s/^\(usage:\)\? *$name \([a-z]\+\) .*/\2/p")
  [ -n "$words" ] || fail "$name --help lists no options"
  for word in $words; do
    grep -qE -- "(^|[^A-Za-z-])$word([^A-Za-z-]|$)" <<<"$text" ||
      fail "$name.1 does not mention $word, which $name --help lists"
  done
done
echo "install tree: files, session, --new, desktop entry, metainfo and man pages as expected"
