#!/usr/bin/env bash
# The Windows window on the screens Windows users have, under Wine, each in a Wine desktop of
# its size (explorer /desktop=NAME,WxH): 1920 x 1080 at 150 % (a 144-DPI prefix, LogPixels)
# opens at the scale that fits its physical pixels, and the picture stays pixel for pixel the
# headless host's; a 1366 x 768 laptop opens at 1; full screen shows the largest whole-number
# scale, and --fill a sharp 1.6; a name typed with ê is drawn as ê on the prompt and said as
# Windows holds it in the title. The prefix's DPI is set back at the end; CTest runs this test alone (RUN_SERIAL).
# Skipped (77) for any build but the Windows one.
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
[ -f "$build/brickyard.exe" ] || { echo "not a Windows build with the window host"; exit 77; }
for tool in Xvfb xdotool import compare convert; do
  command -v "$tool" >/dev/null || { echo "$tool is not installed"; exit 77; }
done
: "${WINEPREFIX:?run under scripts/run-windows-tests, which names the Wine prefix}"
[ -n "${DISPLAY:-}" ] || { echo "Wine's desktops need the display make test-windows starts"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }

work=$build/windows_display
rm -rf "$work"
mkdir -p "$work/levels"
cp "$source"/samples/* "$work/levels/"
folder=$(winepath -w "$work/levels" 2>/dev/null)
desktop_key='HKCU\Control Panel\Desktop'
set_dpi() { wine reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1; }
editor=""
cleanup() {
  [ -n "$editor" ] && kill "$editor" 2>/dev/null
  wine reg delete "$desktop_key" /v LogPixels /f >/dev/null 2>&1
}
trap cleanup EXIT

# The headless host's picture after the same keys: a brick placed and the cursor moved.
keys_headless='plus space right down'
"$build/brickyard-headless" -C "$work/levels" --write-outside-folder \
  --keys "$keys_headless wait 5 shot $work/headless.png" \
  >"$work/headless.log" 2>&1 || fail "headless run: $(cat "$work/headless.log")"

# open NAME WxH DPI OPTIONS...: the editor in a Wine desktop of that size; sets window (the
# editor's X window, its frame included) and waits for the editor's first frame.
count=0
open() {
  local size=$2 dpi=$3
  shift 3
  set_dpi "$dpi"
  # A Wine desktop made while the run's own desktop still starts may fail at its first X
  # call: then made once more. A search ends at an X error when a window it looks at goes
  # meanwhile: searched again.
  window=""
  for _ in 1 2; do
    count=$((count + 1))
    BRICKYARD_NO_MESSAGE_BOX=1 wine explorer "/desktop=brickyard-display-$count,$size" \
      "$build/brickyard.exe" -C "$folder" "$@" >"$work/editor.out" 2>&1 &
    editor=$!
    for _ in $(seq 100); do
      window=$(xdotool search --onlyvisible --classname '^brickyard\.exe$' 2>/dev/null | head -n1)
      [ -n "$window" ] && break
      sleep 0.2
    done
    [ -n "$window" ] && break
    kill "$editor" 2>/dev/null
    wait "$editor" 2>/dev/null
    sleep 2
  done
  [ -n "$window" ] || fail "$size: no window: $(cat "$work/editor.out")"
  sleep 2
  xdotool windowfocus --sync "$window"
  xdotool key --delay 60 plus space Right Down
  sleep 1
}
# Esc ends the editor; its Wine desktop is closed after it.
close() {
  xdotool windowfocus --sync "$window"
  xdotool key Escape
  for _ in $(seq 100); do
    xwininfo -id "$window" >/dev/null 2>&1 || break
    sleep 0.1
  done
  xwininfo -id "$window" >/dev/null 2>&1 && fail "the editor did not end at Esc"
  # The Wine desktop stays for a while after its last program.
  kill "$editor" 2>/dev/null
  wait "$editor" 2>/dev/null
  editor=""
}
geometry() {
  local info
  info=$(xwininfo -id "$window")
  width=$(awk '/Width:/ {print $2}' <<<"$info")
  height=$(awk '/Height:/ {print $2}' <<<"$info")
}
# picture SCALE: the window's picture at SCALE cut from the window (the frame, drawn by Wine
# inside the X window, is as wide on each side and at the foot).
picture() {
  local scale=$1 cw=$((640 * $1)) ch=$((480 * $1))
  geometry
  local border=$(((width - cw) / 2))
  local top=$((height - ch - border))
  [ "$border" -ge 0 ] && [ "$top" -ge 0 ] ||
    fail "the window ($width x $height) cannot hold the picture at $scale ($cw x $ch)"
  import -window "$window" -crop "${cw}x${ch}+$border+$top" +repage "$work/window.png"
}
# exact SCALE WHAT: the grid's part (640 x 320) of the window's picture against the headless
# picture at SCALE, pixel for pixel.
exact() {
  convert "$work/window.png" -crop "$((640 * $1))x$((320 * $1))+0+0" +repage "$work/window-grid.png"
  convert "$work/headless.png" -sample "$((100 * $1))%" -crop "$((640 * $1))x$((320 * $1))+0+0" \
    +repage "$work/headless-grid.png"
  local differing
  differing=$(compare -metric AE "$work/window-grid.png" "$work/headless-grid.png" null: 2>&1)
  [ "$differing" = "0" ] || fail "$2: the picture differs from the headless host's in $differing pixels"
}

# 1920 x 1080 at 150 %: 3 would not fit its 1080 physical rows, so 2, and sharp.
open 1920 1920x1080 144
geometry
[ "$width" -lt 1920 ] && [ "$width" -ge 1280 ] && [ "$height" -ge 960 ] && [ "$height" -lt 1080 ] ||
  fail "144 DPI: the window is $width x $height, not a picture at 2 and its frame"
picture 2
exact 2 "144 DPI"
close

# 1366 x 768: 2 does not fit, so 1.
open 1366 1366x768 96
geometry
[ "$width" -ge 640 ] && [ "$width" -lt 1280 ] && [ "$height" -ge 480 ] && [ "$height" -lt 768 ] ||
  fail "1366 x 768: the window is $width x $height, not a picture at 1 and its frame"
picture 1
exact 1 "1366 x 768"
close

# 1366 x 768 full screen: the whole-number scale, 1, in the middle.
open 1366 1366x768 96 --fullscreen
geometry
[ "$width" = 1366 ] && [ "$height" = 768 ] || fail "full screen: $width x $height"
import -window "$window" -crop 640x480+363+144 +repage "$work/window.png"
exact 1 "full screen at 1366 x 768"
close

# --fill: 1.6, the whole height, each PC pixel widened to 2 and smoothed to 1.6, so the
# picture shrunk back to 640 x 480 is the headless host's but for the smoothing.
open 1366 1366x768 96 --fullscreen --fill
import -window "$window" -crop 1024x768+171+0 +repage "$work/filled.png"
convert "$work/filled.png" -filter box -resize 640x480\! "$work/window.png"
convert "$work/window.png" -crop 640x320+0+0 +repage "$work/window-grid.png"
convert "$work/headless.png" -crop 640x320+0+0 +repage "$work/headless-grid.png"
error=$(compare -metric RMSE "$work/window-grid.png" "$work/headless-grid.png" null: 2>&1 |
  sed 's/.*(\(.*\))/\1/')
awk -v e="$error" 'BEGIN { exit !(e < 0.08) }' || fail "--fill: the picture is not the level's (RMSE $error)"
close

# A name typed with an accent: ê drawn as ê on the prompt (the headless host's picture of the
# byte the keyboard gives for it, 88h in code page 437), and the title saying the saved
# level's name as Windows holds it.
printf '%s shift+f1 "for\x88t" wait 5 shot %s\n' "$keys_headless" "$work/headless.png" \
  >"$work/accent.keys"
"$build/brickyard-headless" -C "$work/levels" --write-outside-folder --script "$work/accent.keys" \
  >"$work/headless.log" 2>&1 || fail "headless run: $(cat "$work/headless.log")"
open 1920 1920x1080 144
xdotool key shift+F1
# xdotool types ê by mapping a spare key to it for the while, which Wine may see too late: the
# title says what the prompt got, and the name is typed again when the ê was lost.
for _ in 1 2 3; do
  xdotool type --delay 60 "forêt"
  sleep 1
  [[ "$(xdotool getwindowname "$window")" == *"Save: forêt "* ]] && break
  xdotool key --delay 60 BackSpace BackSpace BackSpace BackSpace BackSpace
done
[[ "$(xdotool getwindowname "$window")" == *"Save: forêt "* ]] ||
  fail "the prompt did not get forêt: $(xdotool getwindowname "$window")"
picture 2
convert "$work/window.png" -crop 1152x16+128+880 +repage "$work/window-prompt.png"
convert "$work/headless.png" -sample 200% -crop 1152x16+128+880 +repage "$work/headless-prompt.png"
differing=$(compare -metric AE "$work/window-prompt.png" "$work/headless-prompt.png" null: 2>&1)
[ "$differing" = "0" ] || fail "the prompt with ê differs from the headless host's in $differing pixels"
xdotool type --delay 60 ".lvl"
xdotool key Return
for _ in $(seq 50); do [ -f "$work/levels/forêt.lvl" ] && break; sleep 0.1; done
[ -f "$work/levels/forêt.lvl" ] || fail "no forêt.lvl saved: $(ls "$work/levels")"
sleep 1
title=$(xdotool getwindowname "$window")
[[ "$title" == "forêt.lvl in "* ]] || fail "the title is not the level's name as typed: $title"
close

rm -rf "$work"
echo "windows display: 2 at 150 % on 1920 x 1080, 1 on 1366 x 768 and full screen, --fill at 1.6;"
echo "  forêt.lvl typed, drawn and titled as typed"
