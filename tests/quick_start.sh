#!/usr/bin/env bash
# The Linux quick start of docs/index.md, its commands run as written from an empty home with
# the build's programs on the PATH: the level folder from the samples, the designer's brick
# from a PNG (drawn by the ImageMagick command the text gives), added to the list, the editor
# started again, and the level rendered. Where the quick start has the designer press keys in
# the window, the same keys are played on the headless host, since a test has no designer; the
# saved level must hold the new brick's code, and the picture must show the brick.
# Arguments: build folder, source folder.
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }
. "$source/tests/support/manual_commands.sh"
need_linux_build "the Linux quick start (Windows has its own)"

empty_home quick_start
export PATH="$build:$PATH"
manual_commands "$source/docs/index.md" "Your first level on Linux" >"$work/commands"
[ "$(grep -c . "$work/commands")" -ge 6 ] || fail "the quick start has few commands: $(cat "$work/commands")"

# The keys step 4 has the designer press: + up to brush 23, the arrows, Space, Shift+F1, the
# name, Enter, Esc.
keys="$(printf 'plus %.0s' $(seq 23)) down down right right right space right right space"
keys+=' shift+f1 "first.lvl" enter wait 2 esc'
started=0
cd "$HOME" || fail "no home"
while IFS= read -r line; do
  eval "$line" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  case "$line" in
    "brickyard "*)
      # The window, with no display here: status 3 once the folder is chosen (and made).
      [ $status -eq 3 ] || fail "$line: status $status: $(cat "$work/out" "$work/err")"
      started=$((started + 1))
      if [ $started -eq 2 ]; then
        brickyard-headless -C ~/levels --keys "$keys" >"$work/out" 2>"$work/err" ||
          fail "the window's keys on the headless host: $(cat "$work/err")"
      fi
      ;;
    *) [ $status -eq 0 ] || fail "$line: status $status: $(cat "$work/out" "$work/err")" ;;
  esac
  case "$line" in
    "brickyard --new "*)
      grep -q "^made $HOME/levels, a level folder" "$work/out" || fail "$line said: $(cat "$work/out")"
      diff -r "$source/samples" "$HOME/levels" >/dev/null || fail "$line: not a copy of the samples"
      ;;
    "brickyard-level list "*)
      grep -qx "23 lava.bmp" "$work/out" || fail "$line did not print 23 lava.bmp: $(cat "$work/out")"
      ;;
  esac
done <"$work/commands"

[ $started -eq 2 ] || fail "the quick start starts the editor $started times, not twice"
level="$HOME/levels/first.lvl"
[ "$(stat -c %s "$level" 2>/dev/null)" = 640 ] || fail "no 640-byte first.lvl in ~/levels"
brickyard-level show "$level" >"$work/show" || fail "brickyard-level show first.lvl"
grep -q "^y  2 | \.\. \.\. \.\. 17 \.\. 17 " "$work/show" ||
  fail "first.lvl does not hold the new brick (code 17 hex) where it was placed: $(cat "$work/show")"
[ -f "$HOME/levels/first.png" ] || fail "render wrote no first.png"
[ "$(identify -format %wx%h "$HOME/levels/first.png")" = 1024x320 ] || fail "first.png is not 1024 x 320"
# The brick's cell in the picture is the brick as drawn (the PNG's pixel 8,8), to within the
# editor's five bits a colour component.
rgb() { convert "$1" -format "%[fx:int(255*p{$2}.r)] %[fx:int(255*p{$2}.g)] %[fx:int(255*p{$2}.b)]" info:; }
read -r r1 g1 b1 <<<"$(rgb "$HOME/levels/lava.png" 8,8)"
read -r r2 g2 b2 <<<"$(rgb "$HOME/levels/first.png" 104,40)"
for pair in "$r1 $r2" "$g1 $g2" "$b1 $b2"; do
  read -r a b <<<"$pair"
  [ $((a > b ? a - b : b - a)) -le 8 ] ||
    fail "the rendered brick shows $r2,$g2,$b2 where the PNG has $r1,$g1,$b1"
done
echo "quick start: $(grep -c . "$work/commands") commands as written; first.lvl holds brick 23"
