#!/usr/bin/env bash
# The desktop editor's mouse and the level it is given, under a real X server: clicks, a
# drag, the wheel, the right button and the brush selector made with xdotool give the level
# that the same edits typed as keys give on the headless host, and Ctrl+Z back to the start
# and Ctrl+Y to the end give the grids those keys made; `brickyard -C DIR castle.lvl`
# (and a level's full path, a Windows one under Wine) opens on that level, title and grid;
# a name the prompt cannot take is said in the title and nothing is loaded.
# Arguments: build folder, source folder.
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }
. "$source/tests/support/x_display.sh"

[ -x "$build/brickyard" ] || skip "brickyard is not built (SDL2 missing)"
need_tools Xvfb xdotool xprop import compare convert
[ -f "$source/samples/Bricks.lst" ] || skip "no sample library in samples/"
desktop_build

work="$build/desktop_pointer"
rm -rf "$work"
for folder in pointer keys open path spaced over; do
  mkdir -p "$work/$folder" && cp -r "$source/samples/." "$work/$folder/"
done
for folder in open path; do cp "$source/samples/demo.lvl" "$work/$folder/castle.lvl"; done
cp "$source/samples/demo.lvl" "$work/spaced/my castle.lvl"

xvfb=""
editor=""
trap stop_editor_and_display EXIT
if [ -z "$windows" ]; then
  start_x_display "$work" 1600x1200x24 || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
fi
unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_RENDER_DRIVER
export BRICKYARD_NO_MESSAGE_BOX=1

# Starts the editor with these options, its output in $work/$1.out and .err, and waits for
# its window and first frame (the brush selector drawn).
start_editor() {
  local name=$1
  shift
  "$build/brickyard" --scale 2 "$@" >"$work/$name.out" 2>"$work/$name.err" &
  editor=$!
  window=$(timeout 30 xdotool search --sync --onlyvisible --classname '^brickyard(\.exe)?$' | head -n1)
  [ -n "$window" ] || fail "$name: no Brickyard window: $(cat "$work/$name.err")"
  for _ in $(seq 150); do
    kill -0 "$editor" 2>/dev/null || fail "$name: the editor ended: $(cat "$work/$name.err")"
    timeout 10 import -window "$window" -crop 116x192+0+736 +repage "$work/selector.png" 2>/dev/null &&
      [ "$(convert "$work/selector.png" -format %k info:)" -gt 1 ] && break
    sleep 0.2
  done
  xdotool windowfocus --sync "$window"
}
stop_editor() {
  xdotool key Escape
  for _ in $(seq 300); do kill -0 "$editor" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$editor" 2>/dev/null && fail "$1: the editor did not end"
  wait "$editor"
  editor=""
}

# The window's pixel of a PC screen pixel: the picture is centred at scale 2.
at() {
  local width height
  eval "$(xdotool getwindowgeometry --shell "$window")"
  width=$WIDTH height=$HEIGHT
  echo $(( (width - 1280) / 2 + 2 * $1 )) $(( (height - 960) / 2 + 2 * $2 ))
}
# The middle of grid cell (x, y) with the view at column 0.
cell() { at $(( 32 * $1 + 16 )) $(( 16 * $2 + 8 )); }
point() { xdotool mousemove --window "$window" $("$@"); }

# 1. Pointer, in a window made larger than the picture: a click goes to (5,3); the wheel takes brush 3; a click on the cursor's cell
# places; a drag from there paints to (8,3) and down to (8,6); the right button erases (2,10)
# and the brush comes back; the selector's lower brick picks brush 4; a click goes to
# (12,12) and a second one places there. Then Shift+F1 and a name, typed.
start_editor pointer -C "$work/pointer"
f=$(shown "$work/pointer")
# A window larger than the picture: it is centred, at scale 2 still.
xdotool windowsize --sync "$window" 1500 1000 2>/dev/null || xdotool windowsize "$window" 1500 1000
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$window")"
[ "$WIDTH" -eq 1500 ] && [ "$HEIGHT" -eq 1000 ] || fail "the window is ${WIDTH} x ${HEIGHT}, not 1500 x 1000"
point cell 5 3 && xdotool click 1
xdotool click --delay 30 --repeat 3 4
expect_title "new level in $f · (5,3) · columns 0–19 of 32 · brush 3: yellow.bmp"
# The drag cell by cell, each position given time to arrive: a pointer that jumps (Wine merges
# motion events) is filled in along the straightest line, which at a corner is another path.
xdotool mousedown 1
for c in "6 3" "7 3" "8 3" "8 4" "8 5" "8 6"; do point cell $c && sleep 0.1; done
xdotool mouseup 1
point cell 2 10 && xdotool click 3
# The selector shows the brush as it stands: the brush comes back first.
expect_title "new level (unsaved) in $f · (2,10) · columns 0–19 of 32 · brush 3: yellow.bmp · undo: 1 step"
point at 30 440 && xdotool click 1
point cell 12 12 && xdotool click 1 && sleep 0.1 && xdotool click 1
expect_title "new level (unsaved) in $f · (12,12) · columns 0–19 of 32 · brush 4: lime.bmp · undo: 2 steps"
xdotool key --delay 40 minus space
expect_title "new level (unsaved) in $f · (12,12) · columns 0–19 of 32 · brush 3: yellow.bmp · undo: 3 steps"
save() {
  xdotool key shift+F1
  xdotool type --delay 40 "$1"
  xdotool key Return
  for _ in $(seq 100); do [ -f "$work/pointer/$1" ] && break; sleep 0.1; done
  [ -f "$work/pointer/$1" ] || fail "$1 was not saved"
}
save p.lvl
xdotool key shift+F2
xdotool type --delay 40 "demo.lvl"
xdotool key Return
expect_title "demo.lvl in $f · (12,12) · columns 0–19 of 32 · brush 3: yellow.bmp · undo: 4 steps"

# Undo to the start and redo to the end: Ctrl+Z undoes the load by typing the load of p.lvl,
# which holds the level before it, then the placements; Ctrl+Shift+Z and Ctrl+Y redo. The
# cursor and the brush stay where they were.
expect_steps() {
  for _ in $(seq 200); do
    case "$(title)" in *"(12,12) · columns 0–19 of 32 · brush 3: yellow.bmp · $1 — Brickyard") return ;; esac
    sleep 0.1
  done
  fail "the title is \"$(title)\", not one ending in \"$1\""
}
xdotool key ctrl+z
expect_steps "undo: 3 steps · redo: 1 step"
save m.lvl
xdotool key --delay 100 ctrl+z ctrl+z ctrl+z
expect_steps "undo: 0 steps · redo: 4 steps"
save u.lvl
xdotool key --delay 100 ctrl+shift+z ctrl+y ctrl+y
expect_steps "undo: 3 steps · redo: 1 step"
save n.lvl
xdotool key ctrl+y
expect_steps "undo: 4 steps"
save r.lvl
stop_editor pointer
cmp "$work/pointer/m.lvl" "$work/pointer/p.lvl" || fail "undoing the load did not give the level before it"
cmp "$work/pointer/n.lvl" "$work/pointer/p.lvl" || fail "redoing the placements did not give the level they made"
cmp "$work/pointer/u.lvl" <(head -c 640 /dev/zero) || fail "undoing every step did not give the empty grid"
cmp "$work/pointer/r.lvl" "$work/pointer/demo.lvl" || fail "redoing every step did not give the session's level"
"$reference" -C "$work/keys" --keys '
  right right right right right down down down plus plus plus space
  right space right space right space down space down space down space
  minus minus minus left left left left left left down down down down space plus plus plus
  plus right right right right right right right right right right down down space minus space
  shift+f1 "p.lvl" enter' >"$work/keys.out" 2>&1 || fail "headless run: $(cat "$work/keys.out")"
cmp "$work/pointer/p.lvl" "$work/keys/p.lvl" || fail "the pointer's level is not the keys' level"
[ "$(tr -d '\0' <"$work/pointer/p.lvl" | wc -c)" -gt 5 ] || fail "the pointer placed no bricks"

# 1b. A load over an unsaved level keeps that level as recovered-1.lvl first; undoing the load
# types the load of that file.
start_editor over -C "$work/over"
f=$(shown "$work/over")
xdotool key --delay 40 plus plus space shift+F2
xdotool type --delay 40 "demo.lvl"
xdotool key Return
for _ in $(seq 100); do case "$(title)" in "demo.lvl in "*"undo: 2 steps — Brickyard") break ;; esac; sleep 0.1; done
[ -f "$work/over/recovered-1.lvl" ] || fail "the unsaved level was not kept before the load"
xdotool key ctrl+z
expect_title "recovered-1.lvl in $f · (0,0) · columns 0–19 of 32 · brush 2: orange.bmp · undo: 1 step · redo: 1 step"
xdotool key shift+F1
xdotool type --delay 40 "back.lvl"
xdotool key Return
for _ in $(seq 100); do [ -f "$work/over/back.lvl" ] && break; sleep 0.1; done
stop_editor over
"$reference" -C "$work/keys" --keys 'plus plus space shift+f1 "over.lvl" enter' >"$work/keys.out" 2>&1 ||
  fail "headless run: $(cat "$work/keys.out")"
cmp "$work/over/back.lvl" "$work/keys/over.lvl" || fail "undoing a load did not give the level before it"

# 2. A level given: the editor works in its folder and opens on it, title and grid as the
# headless host's load of it shows them. With -C and the name, and by its full path.
cp "$source/samples/demo.lvl" "$work/keys/castle.lvl"
"$reference" -C "$work/keys" --keys 'shift+f2 "castle.lvl" enter wait 5 shot castle.png' \
  >"$work/keys.out" 2>&1 || fail "headless run: $(cat "$work/keys.out")"
convert "$work/keys/castle.png" -sample 200% -crop 1280x640+0+0 +repage "$work/castle-grid.png"
for case in "open|-C|$(shown "$work/open")|castle.lvl" "path|$(shown "$work/path/castle.lvl")"; do
  IFS='|' read -r name a b c <<<"$case"
  start_editor "$name" $a ${b:+"$b"} ${c:+"$c"}
  expect_title "castle.lvl in $(shown "$work/$name") · (0,0) · columns 0–19 of 32 · eraser"
  sleep 0.3
  timeout 10 import -window "$window" "$work/$name.png" || fail "$name: no screenshot"
  convert "$work/$name.png" -crop 1280x640+0+0 +repage "$work/$name-grid.png"
  differing=$(compare -metric AE "$work/$name-grid.png" "$work/castle-grid.png" null: 2>&1)
  [ "$differing" = "0" ] || fail "$name: the grid differs from the level's in $differing pixels"
  stop_editor "$name"
  ls "$work/$name" | grep -q recovered && fail "$name: a level was kept though nothing changed"
done

# 3. A name the prompt cannot take: the editor starts on a new level and says why.
start_editor spaced -C "$work/spaced" "my castle.lvl"
expect_title "new level in $(shown "$work/spaced") · (0,0) · columns 0–19 of 32 · eraser · cannot load my castle.lvl: the prompt takes no spaces"
stop_editor spaced

echo "desktop pointer: clicks, a drag, the wheel, the right button and the selector give the keys' level; undo to the start and redo to the end; a level given opens"
