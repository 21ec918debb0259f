#!/usr/bin/env bash
# brickyard started with no folder where there is no Bricks.lst (as a desktop's menu entry
# starts it, in the home folder) works in the documents folder's Brickyard: made from the
# sample library while it is missing or empty, the designer's own once it holds files, and
# named in the window's title. The documents folder is the desktop's XDG_DOCUMENTS_DIR in
# user-dirs.dirs, else ~/Documents. Arguments: build folder, source folder.
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }
. "$source/tests/support/x_display.sh"

[ -x "$build/brickyard" ] || skip "brickyard is not built (SDL2 missing)"
[ -e "$build/brickyard.exe" ] && skip "Windows has its own Documents folder (tested under Wine)"
work="$build/default_folder"
rm -rf "$work"
mkdir -p "$work"
unset XDG_CONFIG_HOME WAYLAND_DISPLAY SDL_VIDEODRIVER

# Starts brickyard with no arguments in folder $2 with HOME=$1, without a display: the folder
# is chosen and made before the display is looked for (status 3).
start_in() {
  local home=$1 at=$2
  shift 2
  (cd "$at" && env -u DISPLAY HOME="$home" "$@" "$build/brickyard" >"$work/out" 2>"$work/err")
  local status=$?
  [ $status -eq 3 ] || fail "brickyard in $at: status $status, not 3 (no display): $(cat "$work/err")"
}
same_as_samples() { diff -r "$source/samples" "$1" >/dev/null || fail "$2: $1 is not a copy of the samples"; }

# An empty home, started there: ~/Documents/Brickyard from the samples, said nowhere but the title.
home="$work/empty-home"
mkdir -p "$home"
start_in "$home" "$home"
same_as_samples "$home/Documents/Brickyard" "an empty home"
grep -q "brick library is empty" "$work/err" && fail "an empty home: $(cat "$work/err")"
[ "$(ls -A "$home")" = "Documents" ] || fail "an empty home: made $(ls -A "$home")"

# The documents folder as the desktop names it (translated or moved), from any folder.
for case in 'dokumente|XDG_DOCUMENTS_DIR="$HOME/Dokumente"|Dokumente' \
            'absolute|XDG_DOCUMENTS_DIR="@/elsewhere/My Documents"|../absolute.docs/elsewhere/My Documents' \
            'commented|# XDG_DOCUMENTS_DIR="$HOME/Not"|Documents' \
            'escaped|XDG_DOCUMENTS_DIR="$HOME/Say \"hi\""|Say "hi"'; do
  IFS='|' read -r name line folder <<<"$case"
  home="$work/$name"
  mkdir -p "$home/.config" "$home/somewhere" "$work/absolute.docs"
  printf '# written by xdg-user-dirs-update\n%s\n' "${line//@/$work/absolute.docs}" >"$home/.config/user-dirs.dirs"
  start_in "$home" "$home/somewhere"
  same_as_samples "$home/$folder/Brickyard" "$name"
done
# XDG_CONFIG_HOME moves user-dirs.dirs.
home="$work/config-home"
mkdir -p "$home" "$work/config"
echo 'XDG_DOCUMENTS_DIR="$HOME/Papers"' >"$work/config/user-dirs.dirs"
start_in "$home" "$home" XDG_CONFIG_HOME="$work/config"
same_as_samples "$home/Papers/Brickyard" "XDG_CONFIG_HOME"

# The designer's folder is never made again once it holds files, whatever they are.
home="$work/used"
mkdir -p "$home/Documents/Brickyard"
echo "my notes" >"$home/Documents/Brickyard/notes.txt"
start_in "$home" "$home"
[ "$(ls "$home/Documents/Brickyard")" = "notes.txt" ] || fail "a used folder was filled again"
# An empty one is filled.
home="$work/emptied"
mkdir -p "$home/Documents/Brickyard"
start_in "$home" "$home"
same_as_samples "$home/Documents/Brickyard" "an empty Brickyard folder"

# Where a Bricks.lst is, or a folder is given, the editor works there and makes nothing.
home="$work/here"
mkdir -p "$home/levels" "$home/bare"
cp -r "$source/samples/." "$home/levels/"
start_in "$home" "$home/levels"
(cd "$home" && env -u DISPLAY HOME="$home" "$build/brickyard" -C bare >"$work/out" 2>"$work/err")
grep -q "brick library is empty (no Bricks.lst in $home/bare)" "$work/err" ||
  fail "-C a folder with no list: $(cat "$work/err")"
[ -e "$home/Documents" ] && fail "a Documents folder was made though a folder was given"

# In a window: the title names the folder, and the library is the samples' (brush 1 is red.bmp).
tool=$(missing_tool Xvfb xdotool) && { echo "skipped the window: $tool is not installed"; exit 0; }
xvfb=""
editor=""
trap stop_editor_and_display EXIT
start_x_display "$work" 1600x1200x24 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
home="$work/window-home"
mkdir -p "$home"
(cd "$home" && HOME="$home" BRICKYARD_NO_MESSAGE_BOX=1 exec "$build/brickyard" --scale 1 \
  >"$work/window.out" 2>"$work/window.err") &
editor=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --classname '^brickyard$' | head -n1)
[ -n "$window" ] || fail "no window: $(cat "$work/window.err")"
expect_title() {
  local title=""
  for _ in $(seq 100); do
    title=$(xdotool getwindowname "$window" 2>/dev/null)
    [ "$title" = "$1 — Brickyard" ] && return 0
    sleep 0.1
  done
  fail "title is '$title', not '$1 — Brickyard'"
}
folder="$home/Documents/Brickyard"
expect_title "new level in $folder · (0,0) · columns 0–19 of 32 · eraser"
xdotool windowfocus --sync "$window" key --delay 60 plus
expect_title "new level in $folder · (0,0) · columns 0–19 of 32 · brush 1: red.bmp"
xdotool key Escape
for _ in $(seq 100); do kill -0 "$editor" 2>/dev/null || break; sleep 0.1; done
wait "$editor" || fail "the editor ended with status $?: $(cat "$work/window.err")"
editor=""
same_as_samples "$folder" "the window's folder"
echo "default folder: the documents folder's Brickyard, made from the samples, named in the title"
