#!/usr/bin/env bash
# The desktop editor under a real X server: keys typed through XTEST reach the program as
# PC keystrokes, the saved level and the window's picture match the headless host's run
# of the same keys, quitting (Esc, the window closed, SIGINT, SIGTERM, SIGHUP) takes the
# program's own way out, the window title follows the level's status, and an unsaved level
# is kept as recovered-N.lvl and said (a full disk too), and a library with problems is said
# at start. Arguments: build folder, source folder.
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

work="$build/desktop_window"
rm -rf "$work"
folders="desktop headless quit status esc close signals expected"
for folder in $folders; do mkdir -p "$work/$folder" && cp -r "$source/samples/." "$work/$folder/"; done

xvfb=""
editor=""
cleanup() {
  [ -n "$editor" ] && kill "$editor" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
}
trap cleanup EXIT

# The server picks a free display number itself and tells it on descriptor 3.
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
export DISPLAY=":$(head -n1 "$work/display")"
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
"$build/brickyard" --help --bogus >"$work/out" 2>"$work/err"
[ $? -eq 0 ] && grep -q '^usage: brickyard ' "$work/out" && [ ! -s "$work/err" ] ||
  fail "--help: not the usage on standard output with status 0"
env -u DISPLAY "$build/brickyard" -C "$work/quit" >"$work/out" 2>"$work/err"
[ $? -eq 3 ] || fail "no display: status is not 3"
[ "$(wc -l <"$work/err")" -eq 1 ] && grep -q "no display" "$work/err" ||
  fail "no display: not one line saying so: $(cat "$work/err")"

# Starts the editor in folder $1 (through the command that follows, when given) and waits
# for its window and its first editor frame: the eraser outline in the brush selector
# (x 0..57, y 368..463 at scale 1).
start_editor() {
  local folder=$1
  shift
  if [ $# -eq 0 ]; then set -- "$build/brickyard"; fi
  "$@" --scale 2 -C "$folder" >"$folder.out" 2>"$folder.err" &
  editor=$!
  set -- "$folder"
  window=$(timeout 30 xdotool search --sync --classname '^brickyard$' | head -n1)
  [ -n "$window" ] || fail "no Brickyard window: $(cat "$1.err")"
  local drawn=""
  for _ in $(seq 150); do
    kill -0 "$editor" 2>/dev/null || fail "the editor ended before its first frame: $(cat "$1.out" "$1.err")"
    timeout 10 import -window "$window" -crop 116x192+0+736 +repage "$work/selector.png" 2>/dev/null &&
      [ "$(convert "$work/selector.png" -format %k info:)" -gt 1 ] && drawn=yes && break
    sleep 0.2
  done
  [ -n "$drawn" ] || fail "no brush selector in the window after 30 s"
  xdotool windowfocus --sync "$window"
}

# Waits up to 30 s for the editor to end; fails unless it said goodbye and exited with 0
# (or the status given as $3).
expect_goodbye() {
  local status
  for _ in $(seq 300); do kill -0 "$editor" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$editor" 2>/dev/null && fail "$2: the editor did not end"
  wait "$editor"
  status=$?
  editor=""
  [ "$status" -eq "${3:-0}" ] || fail "$2: status $status: $(cat "$1.err")"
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

"$build/brickyard-headless" -C "$work/headless" --keys \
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

# 2. SIGTERM with the save prompt open: two Esc close the prompt and the program; nothing saved.
start_editor "$work/quit"
xdotool key --delay 40 shift+F1 a b
sleep 0.5
kill -TERM "$editor"
expect_goodbye "$work/quit" "SIGTERM"
[ -e "$work/quit/ab" ] && fail "SIGTERM saved the level"
[ -s "$work/quit.err" ] && fail "SIGTERM with nothing placed: said $(cat "$work/quit.err")"
ls "$work/quit" | grep -q recovered && fail "SIGTERM with nothing placed kept a level"

# The window title: the status after moves, a brush change, a brick, a scroll, the prompt, a
# save, a failed load and a load. The one level the folder's name appears in is its path.
title() { LC_ALL=C.UTF-8 xprop -id "$window" -notype _NET_WM_NAME | sed -e 's/^_NET_WM_NAME = "//' -e 's/"$//'; }
expect_title() {
  for _ in $(seq 50); do [ "$(title)" = "$1 — Brickyard" ] && return; sleep 0.1; done
  fail "the title is \"$(title)\", not \"$1 — Brickyard\""
}
f="$work/status"
start_editor "$f"
expect_title "new level in $f · (0,0) · columns 0–19 of 32 · eraser"
xdotool key --delay 40 Right Right Down plus plus plus
expect_title "new level in $f · (2,1) · columns 0–19 of 32 · brush 3: yellow.bmp"
xdotool key space
expect_title "new level (unsaved) in $f · (2,1) · columns 0–19 of 32 · brush 3: yellow.bmp"
xdotool key --delay 40 $(printf 'Right %.0s' $(seq 20))
expect_title "new level (unsaved) in $f · (22,1) · columns 3–22 of 32 · brush 3: yellow.bmp"
xdotool key shift+F1
xdotool type --delay 40 "st.lvl"
expect_title "new level (unsaved) in $f · (22,1) · columns 3–22 of 32 · brush 3: yellow.bmp · Save: st.lvl"
xdotool key Return
expect_title "st.lvl in $f · (22,1) · columns 3–22 of 32 · brush 3: yellow.bmp"
xdotool key shift+F2
xdotool type --delay 40 "nope.lvl"
xdotool key Return
expect_title "st.lvl in $f · (22,1) · columns 3–22 of 32 · brush 3: yellow.bmp · File Doesn't Exist: nope.lvl"
xdotool key shift+F2
xdotool type --delay 40 "demo.lvl"
xdotool key Return
expect_title "demo.lvl in $f · (22,1) · columns 3–22 of 32 · brush 3: yellow.bmp"
xdotool key --delay 40 minus minus minus
expect_title "demo.lvl in $f · (22,1) · columns 3–22 of 32 · eraser"
xdotool key Escape
expect_goodbye "$f" "Esc after a load"
[ -s "$f.err" ] && fail "Esc after a load: said $(cat "$f.err")"
ls "$f" | grep -q recovered && fail "Esc after a load kept a level"

# The library at start, with no Bricks.lst and with problems: one line on standard error and
# the title's note, the count brickyard-level check reports (two bricks gone: two lines).
mkdir -p "$work/no-list" "$work/broken"
cp -r "$source/samples/." "$work/broken/"
rm "$work/broken/yellow.bmp" "$work/broken/pillar.bmp"
problems=$("$build/brickyard-level" check -C "$work/broken" --quiet | wc -l)
[ "$problems" -eq 2 ] || fail "brickyard-level check finds $problems problems, not 2"
for case in "no-list|library: no Bricks.lst|brickyard: the brick library is empty (no Bricks.lst in $work/no-list); brickyard --new DIR makes a level folder from the samples" \
            "broken|library: 2 problems (brickyard-level check)|brickyard: the brick library in $work/broken has 2 problems; brickyard-level check lists them"; do
  IFS='|' read -r name note line <<<"$case"
  f="$work/$name"
  start_editor "$f" env BRICKYARD_NO_MESSAGE_BOX=1 "$build/brickyard"
  expect_title "new level in $f · (0,0) · columns 0–19 of 32 · eraser · $note"
  [ "$(cat "$f.err")" = "$line" ] || fail "$name: said $(cat "$f.err")"
  xdotool key Right
  expect_title "new level in $f · (1,0) · columns 0–19 of 32 · eraser · $note"
  xdotool key Escape
  expect_goodbye "$f" "$name: Esc"
done

# The level the next runs leave unsaved, as the headless host saves it.
"$build/brickyard-headless" -C "$work/expected" --keys \
  'plus space right plus space shift+f1 "a.lvl" enter' >"$work/expected.out" 2>&1 ||
  fail "headless run: $(cat "$work/expected.out")"
expected="$work/expected/a.lvl"
placed() { xdotool key --delay 40 plus space Right plus space; }

# Waits for a message box (a window named "Brickyard" with no class) and presses its button.
dismiss_message_box() {
  local box=""
  for _ in $(seq 100); do
    box=$(xwininfo -root -tree | awk '/"Brickyard": \(\)/ {print $1; exit}')
    [ -n "$box" ] && break
    sleep 0.1
  done
  [ -n "$box" ] || fail "$1: no message box"
  timeout 10 import -window root "$work/message-box.png" 2>/dev/null
  xdotool windowfocus "$box"
  xdotool key Return
}

# 3. Esc with bricks placed: the level is kept, said on one line and in a message box.
start_editor "$work/esc"
placed
sleep 0.3
xdotool key Escape
dismiss_message_box "Esc"
expect_goodbye "$work/esc" "Esc with an unsaved level"
[ "$(cat "$work/esc.err")" = "brickyard: the unsaved level is kept as recovered-1.lvl in $work/esc" ] ||
  fail "Esc with an unsaved level: said $(cat "$work/esc.err")"
cmp "$work/esc/recovered-1.lvl" "$expected" || fail "Esc: the kept level is not the grid"

# 3b. Ctrl+C (SIGINT to the editor's process group, as a terminal sends it): the level is
# kept and said; a second Ctrl+C while the message box waits ends the program and its box.
mkdir -p "$work/interrupt" && cp -r "$source/samples/." "$work/interrupt/"
start_editor "$work/interrupt" setsid "$build/brickyard"
placed
sleep 0.3
kill -INT -- -"$editor"
for _ in $(seq 100); do [ -f "$work/interrupt/recovered-1.lvl" ] && break; sleep 0.1; done
for _ in $(seq 100); do xwininfo -root -tree | grep -q '"Brickyard": ()' && break; sleep 0.1; done
kill -INT -- -"$editor"
for _ in $(seq 100); do kill -0 "$editor" 2>/dev/null || break; sleep 0.1; done
kill -0 "$editor" 2>/dev/null && fail "a second Ctrl+C did not end the program at its message box"
wait "$editor"
[ $? -eq 130 ] || fail "a second Ctrl+C: the program did not end by the signal"
editor=""
for _ in $(seq 50); do xwininfo -root -tree | grep -q '"Brickyard": ()' || break; sleep 0.1; done
xwininfo -root -tree | grep -q '"Brickyard": ()' && fail "a second Ctrl+C left the message box"
cmp "$work/interrupt/recovered-1.lvl" "$expected" || fail "Ctrl+C: the kept level is not the grid"

# 4. The window closed (no message box): the lowest free number, and no file written over.
printf 'theirs' >"$work/close/recovered-1.lvl"
start_editor "$work/close" env BRICKYARD_NO_MESSAGE_BOX=1 "$build/brickyard"
placed
sleep 0.3
"$build/tests/close-window" "$window" || fail "cannot ask the window to close"
expect_goodbye "$work/close" "the window closed"
cmp "$work/close/recovered-2.lvl" "$expected" || fail "window closed: the kept level is not the grid"
[ "$(cat "$work/close/recovered-1.lvl")" = theirs ] || fail "window closed: a file was written over"
[ "$(wc -l <"$work/close.err")" -eq 1 ] || fail "window closed: said $(cat "$work/close.err")"

# 5. SIGINT and SIGHUP each keep their level; SIGTERM on a level kept before keeps none again.
for signal in INT HUP TERM; do
  start_editor "$work/signals" env BRICKYARD_NO_MESSAGE_BOX=1 "$build/brickyard"
  placed
  [ "$signal" = HUP ] && xdotool key --delay 40 Down space
  sleep 0.3
  kill -"$signal" "$editor"
  expect_goodbye "$work/signals" "SIG$signal"
  cp "$work/signals.err" "$work/signals-$signal.err"
done
cmp "$work/signals/recovered-1.lvl" "$expected" || fail "SIGINT: the kept level is not the grid"
[ -f "$work/signals/recovered-2.lvl" ] || fail "SIGHUP: no level kept"
[ -e "$work/signals/recovered-3.lvl" ] && fail "SIGTERM: a level kept twice"
[ "$(cat "$work/signals-TERM.err")" = "brickyard: the unsaved level is the same as recovered-1.lvl in $work/signals: it was not kept again" ] ||
  fail "SIGTERM on a level kept before: said $(cat "$work/signals-TERM.err")"

# 6. A full disk: the level cannot be kept, and that is said, with status 1. A 16 KiB tmpfs
# filled up, in a mount namespace of the editor's own.
disk="$work/disk"
mkdir -p "$disk"
if unshare -m true 2>/dev/null; then
  cat >"$work/full-disk" <<SCRIPT
mount -t tmpfs -o size=16k brickyard-full "$disk" || exit 1
printf 'red.bmp\r\norange.bmp\r\n' >"$disk/Bricks.lst"
cp "$source/samples/red.bmp" "$source/samples/orange.bmp" "$disk/"
cat /dev/zero >"$disk/filler" 2>/dev/null
BRICKYARD_NO_MESSAGE_BOX=1 exec "\$@"
SCRIPT
  start_editor "$disk" unshare -m bash "$work/full-disk" "$build/brickyard"
  placed
  sleep 0.3
  xdotool key Escape
  expect_goodbye "$disk" "a full disk" 1
  [ "$(cat "$disk.err")" = "brickyard: the unsaved level could not be kept in $disk: cannot write recovered-1.lvl: No space left on device" ] ||
    fail "a full disk: said $(cat "$disk.err")"
else
  echo "no mount namespace here: the full-disk case is skipped"
fi

echo "desktop window: keys, saved level, picture and goodbye as the headless host; title, library problems, and unsaved levels kept"
