#!/usr/bin/env bash
# The desktop editor under a real X server: keys typed through XTEST reach the program as
# PC keystrokes, the saved level and the window's picture match the headless host's run
# of the same keys, and quitting (Esc, SIGTERM with a prompt open) takes the program's
# own way out. Arguments: build folder, source folder.
# The Windows build (brickyard.exe, run through Wine by make test-windows) takes the display
# the run's Wine desktop lives on, quits with a prompt open by Alt+F4 rather than SIGTERM, and
# is compared with BRICKYARD_REFERENCE_HEADLESS, the Linux headless host, when it is given.
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

[ -x "$build/brickyard" ] || skip "brickyard is not built (SDL2 missing)"
for tool in Xvfb xdotool import compare convert; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (scripts/install-deps desktop)"
done
[ -f "$source/samples/Bricks.lst" ] || skip "no sample library in samples/"
windows=""
[ -e "$build/brickyard.exe" ] && windows=yes
if [ -n "$windows" ]; then
  [ -n "${DISPLAY:-}" ] || skip "Wine's desktop needs the display make test-windows starts"
fi
reference=${BRICKYARD_REFERENCE_HEADLESS:-$build/brickyard-headless}

work="$build/desktop_window"
rm -rf "$work"
mkdir -p "$work/desktop" "$work/headless" "$work/quit"
for folder in desktop headless quit; do cp -r "$source/samples/." "$work/$folder/"; done

xvfb=""
editor=""
cleanup() {
  [ -n "$editor" ] && kill "$editor" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT

# The server picks a free display number itself and tells it on descriptor 3.
if [ -z "$windows" ]; then
  Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
  export DISPLAY=":$(head -n1 "$work/display")"
fi
unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_RENDER_DRIVER

# Options and the missing display, before any window.
refused() {
  "$build/brickyard" "$@" >"$work/out" 2>"$work/err"
  [ $? -eq 2 ] || fail "$*: status is not 2"
  [ "$(wc -l <"$work/err")" -eq 1 ] || fail "$*: not one line: $(cat "$work/err")"
  [ -s "$work/out" ] && fail "$*: wrote to standard output"
}
refused --bogus
refused --scale
for scale in 0 17 2x -1; do refused --scale "$scale"; done
refused -C "$work/nowhere"
refused "$work/nowhere"
refused "$work/quit" "$work/desktop"
refused -C "$work/quit" "$work/desktop"
"$build/brickyard" --help --bogus >"$work/out" 2>"$work/err"
[ $? -eq 0 ] && grep -q '^usage: brickyard ' "$work/out" && [ ! -s "$work/err" ] ||
  fail "--help: not the usage on standard output with status 0"
# Windows always has a display.
if [ -z "$windows" ]; then
  env -u DISPLAY "$build/brickyard" -C "$work/quit" >"$work/out" 2>"$work/err"
  [ $? -eq 3 ] || fail "no display: status is not 3"
  [ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "no display" "$work/err" ||
    fail "no display: not one line saying so: $(cat "$work/err")"
fi

# Starts the editor in folder $1 (or with the options after it, its output beside $1) and waits for its window and its first editor frame:
# the eraser outline in the brush selector (x 0..57, y 368..463 at scale 1).
start_editor() {
  local at=$1
  shift
  [ $# -eq 0 ] && set -- -C "$at"
  "$build/brickyard" --scale 2 "$@" >"$at.out" 2>"$at.err" &
  editor=$!
  window=$(timeout 30 xdotool search --sync --name '^Brickyard$' | head -n1)
  [ -n "$window" ] || fail "no Brickyard window: $(cat "$at.err")"
  local drawn=""
  for _ in $(seq 150); do
    kill -0 "$editor" 2>/dev/null || fail "the editor ended before its first frame: $(cat "$at.out" "$at.err")"
    timeout 10 import -window "$window" -crop 116x192+0+736 +repage "$work/selector.png" 2>/dev/null &&
      [ "$(convert "$work/selector.png" -format %k info:)" -gt 1 ] && drawn=yes && break
    sleep 0.2
  done
  [ -n "$drawn" ] || fail "no brush selector in the window after 30 s"
  xdotool windowfocus --sync "$window"
}

# Waits up to 30 s for the editor to end; fails unless it said goodbye and exited with 0.
expect_goodbye() {
  local status
  for _ in $(seq 300); do kill -0 "$editor" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$editor" 2>/dev/null && fail "$2: the editor did not end"
  wait "$editor"
  status=$?
  editor=""
  [ "$status" -eq 0 ] || fail "$2: status $status: $(cat "$1.err")"
  [ "$(od -An -c "$1.out" | tr -d ' \n')" = 'Cya...\n' ] ||
    fail "$2: standard output is not \"Cya...\\n\": $(od -c "$1.out")"
}

# 1. Arrows, "+" (main and keypad), space, Shift+F1, a name, Return; then the picture; Esc.
start_editor "$work/desktop"
xdotool key --delay 40 Right Right Right Down Down plus space Left Up KP_Add space shift+F1
xdotool type --delay 40 "lev1.lvl"
xdotool key Return
for _ in $(seq 200); do [ -f "$work/desktop/lev1.lvl" ] && break; sleep 0.1; done
[ -f "$work/desktop/lev1.lvl" ] || fail "the level was not saved"
sleep 0.5
timeout 10 import -window "$window" "$work/window.png" || fail "no screenshot of the window"
xdotool key Escape
expect_goodbye "$work/desktop" "Esc"

"$reference" -C "$work/headless" --keys \
  'right right right down down plus space left up plus space shift+f1 "lev1.lvl" enter
   wait 5 shot headless.png' >"$work/headless.out" 2>&1 || fail "headless run: $(cat "$work/headless.out")"
cmp "$work/desktop/lev1.lvl" "$work/headless/lev1.lvl" || fail "saved levels differ"
[ "$(stat -c %s "$work/desktop/lev1.lvl")" -eq 640 ] || fail "the level is not 640 bytes"
[ "$(tr -d '\0' <"$work/desktop/lev1.lvl" | wc -c)" -gt 0 ] || fail "no brick in the saved level"

# The grid window, 640 x 320 at scale 1, pixel for pixel against the headless picture doubled.
convert "$work/window.png" -crop 1280x640+0+0 +repage "$work/window-grid.png"
convert "$work/headless/headless.png" -sample 200% -crop 1280x640+0+0 +repage "$work/headless-grid.png"
differing=$(compare -metric AE "$work/window-grid.png" "$work/headless-grid.png" null: 2>&1)
[ "$differing" = "0" ] || fail "the window's grid differs from the headless picture in $differing pixels"

# 2. SIGTERM (Windows: Alt+F4) with the save prompt open: two Esc close the prompt and the
# program; nothing saved. The editor is given a level of the folder, as a file manager opens one.
start_editor "$work/quit" "$work/quit/demo.lvl"
xdotool key --delay 40 shift+F1 a b
sleep 0.5
if [ -n "$windows" ]; then
  xdotool key alt+F4
  expect_goodbye "$work/quit" "Alt+F4"
else
  kill -TERM "$editor"
  expect_goodbye "$work/quit" "SIGTERM"
fi
[ -e "$work/quit/ab" ] && fail "quitting saved the level"

# 3. --new into a new folder whose name has a space and is not ASCII: the samples beside the
# program (from the build folder, the source tree's) are copied there, and the editor opens.
new="$work/new levels/$(printf '\303\251t\303\251')"
start_editor "$work/new" --new "$new"
xdotool key Escape
expect_goodbye "$work/new" "--new"
cmp -s "$source/samples/Bricks.lst" "$new/Bricks.lst" && cmp -s "$source/samples/red.bmp" "$new/red.bmp" ||
  fail "--new did not copy the samples into $new: $(ls "$work/new levels")"

echo "desktop window: keys, saved level, picture and goodbye as the headless host"
