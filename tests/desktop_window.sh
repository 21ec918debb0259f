#!/usr/bin/env bash
# The desktop editor under a real X server: keys typed through XTEST reach the program as
# PC keystrokes, the saved level and the window's picture match the headless host's run
# of the same keys, quitting (Esc, the window closed, SIGINT, SIGTERM, SIGHUP) takes the
# program's own way out, the window title follows the level's status, and an unsaved level
# is kept as recovered-N.lvl and said (a full disk too, whose draft then stays): at the end, at
# a load over it, when another editor saved over its file, and from its draft after a kill; a
# library with problems is said at start. Arguments: build folder, source folder.
# The Windows build (brickyard.exe, run through Wine by make test-windows) takes the display
# the run's Wine desktop lives on, closes its window by Alt+F4, shows folders by their Windows
# names, skips what needs POSIX signals or Linux's mount namespaces, and is compared with
# BRICKYARD_REFERENCE_HEADLESS, the Linux headless host, when it is given.
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }
. "$source/tests/support/x_display.sh"

[ -x "$build/brickyard" ] || skip "brickyard is not built (SDL2 missing)"
need_tools Xvfb xdotool import compare convert
[ -f "$source/samples/Bricks.lst" ] || skip "no sample library in samples/"
desktop_build
# Said when a part of the test cannot run here.
skipped() { echo "skipped on Windows: $*"; }

work="$build/desktop_window"
rm -rf "$work"
folders="desktop headless quit status esc close signals expected load twice killed"
for folder in $folders; do mkdir -p "$work/$folder" && cp -r "$source/samples/." "$work/$folder/"; done

xvfb=""
editor=""
trap stop_editor_and_display EXIT

if [ -z "$windows" ]; then
  # No reset when the last client goes: an editor started just then would find no server.
  start_x_display "$work" 1600x1200x24 -noreset || fail "Xvfb did not start: $(cat "$work/xvfb.log")"
fi
unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_RENDER_DRIVER
# The drafts of unsaved levels go to a state folder of the test's own. On Windows they go to
# the Wine prefix's local application data, which outlives the run: the drafts an earlier run
# left for these folders (a run cut short) go first.
export XDG_STATE_HOME="$work/state"
if [ -n "$windows" ]; then
  local_data=$(wine cmd /c echo %LOCALAPPDATA% 2>/dev/null | tr -d '\r')
  local_data=$(winepath -u "$local_data" 2>/dev/null)
  ours=$(shown "$work")
  for drafts in "$local_data"/Brickyard/drafts/*/; do
    [ -f "$drafts/folder" ] && case $(cat "$drafts/folder") in "$ours"*) rm -rf "$drafts" ;; esac
  done
fi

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

# Starts the editor in folder $1 (or with the options after it, its output beside $1),
# through the command in the array launcher when one is set (reset after), and waits for its
# window and its first editor frame: the eraser outline in the brush selector (x 0..57,
# y 368..463 at scale 1). Wine names its windows' class after the .exe, its hidden ones too.
# A window already open (another editor's) is not taken for the new one's.
launcher=()
start_editor() {
  local at=$1 class='^brickyard(\.exe)?$' open_before
  shift
  [ $# -eq 0 ] && set -- -C "$at"
  open_before=$(xdotool search --onlyvisible --classname "$class" 2>/dev/null | sort)
  "${launcher[@]}" "$build/brickyard" --scale 2 "$@" >"$at.out" 2>"$at.err" &
  editor=$!
  launcher=()
  window=""
  for _ in $(seq 300); do
    window=$(comm -13 <(printf '%s\n' "$open_before") \
      <(xdotool search --onlyvisible --classname "$class" 2>/dev/null | sort) | grep . | head -n1)
    [ -n "$window" ] && break
    sleep 0.1
  done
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

# Waits up to 30 s for the editor to end; fails unless it said goodbye and exited with 0
# (or the status given as $3); $4, when given, is the line said before the goodbye.
expect_goodbye() {
  local status
  for _ in $(seq 300); do kill -0 "$editor" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$editor" 2>/dev/null && fail "$2: the editor did not end"
  wait "$editor"
  status=$?
  editor=""
  [ "$status" -eq "${3:-0}" ] || fail "$2: status $status: $(cat "$1.err")"
  printf '%sCya...\n' "${4:+$4$'\n'}" | cmp -s - "$1.out" ||
    fail "$2: standard output is not ${4:+\"$4\" and }\"Cya...\\n\": $(od -c "$1.out")"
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
quit_by=SIGTERM
if [ -n "$windows" ]; then
  quit_by=Alt+F4
  xdotool key alt+F4
else
  kill -TERM "$editor"
fi
expect_goodbye "$work/quit" "$quit_by"
[ -e "$work/quit/ab" ] && fail "$quit_by saved the level"
[ -s "$work/quit.err" ] && fail "$quit_by with nothing placed: said $(cat "$work/quit.err")"
ls "$work/quit" | grep -q recovered && fail "$quit_by with nothing placed kept a level"

# --new into a new folder whose name has a space and is not ASCII: the samples beside the
# program (from the build folder, the source tree's) are copied there, said, and the editor opens.
new="$work/new levels/$(printf '\303\251t\303\251')"
start_editor "$work/new" --new "$new"
xdotool key Escape
expect_goodbye "$work/new" "--new" 0 "made $new, a level folder with a copy of the sample library"
cmp -s "$source/samples/Bricks.lst" "$new/Bricks.lst" && cmp -s "$source/samples/red.bmp" "$new/red.bmp" ||
  fail "--new did not copy the samples into $new: $(ls "$work/new levels")"

# The window title: the status after moves, a brush change, a brick, a scroll, the prompt, a
# save, a failed load and a load, with the steps undo would take back. The one level the
# folder's name appears in is its path.
# expect_title where the part of the run under test is not the undo history: its note, if
# any, is left out of the comparison.
expect_title_but_undo() {
  local now
  for _ in $(seq 50); do
    now=$(title | sed -E 's/ · undo: [0-9]+ steps?//')
    [ "$now" = "$1 — Brickyard" ] && return
    sleep 0.1
  done
  fail "the title is \"$(title)\", not \"$1 — Brickyard\" (with or without its undo note)"
}
start_editor "$work/status"
f=$(shown "$work/status")
expect_title "new level in $f · (0,0) · columns 0–19 of 32 · eraser"
xdotool key --delay 40 Right Right Down plus plus plus
expect_title "new level in $f · (2,1) · columns 0–19 of 32 · brush 3: yellow.bmp"
xdotool key space
expect_title "new level (unsaved) in $f · (2,1) · columns 0–19 of 32 · brush 3: yellow.bmp · undo: 1 step"
xdotool key --delay 40 $(printf 'Right %.0s' $(seq 20))
expect_title "new level (unsaved) in $f · (22,1) · columns 3–22 of 32 · brush 3: yellow.bmp · undo: 1 step"
xdotool key shift+F1
xdotool type --delay 40 "st.lvl"
expect_title "new level (unsaved) in $f · (22,1) · columns 3–22 of 32 · brush 3: yellow.bmp · Save: st.lvl · undo: 1 step"
xdotool key Return
expect_title "st.lvl in $f · (22,1) · columns 3–22 of 32 · brush 3: yellow.bmp · undo: 1 step"
xdotool key shift+F2
xdotool type --delay 40 "nope.lvl"
xdotool key Return
expect_title "st.lvl in $f · (22,1) · columns 3–22 of 32 · brush 3: yellow.bmp · File Doesn't Exist: nope.lvl · undo: 1 step"
xdotool key shift+F2
xdotool type --delay 40 "demo.lvl"
xdotool key Return
expect_title "demo.lvl in $f · (22,1) · columns 3–22 of 32 · brush 3: yellow.bmp · undo: 2 steps"
xdotool key --delay 40 minus minus minus
expect_title "demo.lvl in $f · (22,1) · columns 3–22 of 32 · eraser · undo: 2 steps"
xdotool key Escape
expect_goodbye "$work/status" "Esc after a load"
[ -s "$work/status.err" ] && fail "Esc after a load: said $(cat "$work/status.err")"
ls "$work/status" | grep -q recovered && fail "Esc after a load kept a level"

# The library at start, with no Bricks.lst and with problems: one line on standard error and
# the title's note, the count brickyard-level check reports (two bricks gone: two lines).
mkdir -p "$work/no-list" "$work/broken"
cp -r "$source/samples/." "$work/broken/"
rm "$work/broken/yellow.bmp" "$work/broken/pillar.bmp"
problems=$("$build/brickyard-level" check -C "$work/broken" --quiet | wc -l)
[ "$problems" -eq 2 ] || fail "brickyard-level check finds $problems problems, not 2"
for case in "no-list|library: no Bricks.lst|brickyard: the brick library is empty (no Bricks.lst in $(shown "$work/no-list")); brickyard --new DIR makes a level folder from the samples" \
            "broken|library: 2 problems (brickyard-level check)|brickyard: the brick library in $(shown "$work/broken") has 2 problems; brickyard-level check lists them"; do
  IFS='|' read -r name note line <<<"$case"
  launcher=(env BRICKYARD_NO_MESSAGE_BOX=1)
  start_editor "$work/$name"
  f=$(shown "$work/$name")
  expect_title "new level in $f · (0,0) · columns 0–19 of 32 · eraser · $note"
  [ "$(cat "$work/$name.err")" = "$line" ] || fail "$name: said $(cat "$work/$name.err")"
  xdotool key Right
  expect_title "new level in $f · (1,0) · columns 0–19 of 32 · eraser · $note"
  xdotool key Escape
  expect_goodbye "$work/$name" "$name: Esc"
done

# The level the next runs leave unsaved, as the headless host saves it.
"$reference" -C "$work/expected" --keys \
  'plus space right plus space shift+f1 "a.lvl" enter' >"$work/expected.out" 2>&1 ||
  fail "headless run: $(cat "$work/expected.out")"
expected="$work/expected/a.lvl"
placed() { xdotool key --delay 40 plus space Right plus space; }

# Waits for a message box (a window named "Brickyard" alone, with no class on Linux and
# Wine's for the .exe on Windows) and presses its button.
dismiss_message_box() {
  local box=""
  for _ in $(seq 100); do
    box=$(xwininfo -root -tree | awk '/"Brickyard": \(/ {print $1; exit}')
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
[ "$(cat "$work/esc.err")" = "brickyard: the unsaved level is kept as recovered-1.lvl in $(shown "$work/esc")" ] ||
  fail "Esc with an unsaved level: said $(cat "$work/esc.err")"
cmp "$work/esc/recovered-1.lvl" "$expected" || fail "Esc: the kept level is not the grid"

# 3b. Ctrl+C (SIGINT to the editor's process group, as a terminal sends it): the level is
# kept and said on standard error, and the program ends at once, with no message box.
if [ -n "$windows" ]; then
  skipped "Ctrl+C: a window program has no terminal's SIGINT (its window's close is case 4)"
else
  mkdir -p "$work/interrupt" && cp -r "$source/samples/." "$work/interrupt/"
  launcher=(setsid)
  start_editor "$work/interrupt"
  placed
  sleep 0.3
  kill -INT -- -"$editor"
  expect_goodbye "$work/interrupt" "Ctrl+C"
  xwininfo -root -tree | grep -q '"Brickyard": ()' && fail "Ctrl+C: a message box"
  [ "$(cat "$work/interrupt.err")" = "brickyard: the unsaved level is kept as recovered-1.lvl in $work/interrupt" ] ||
    fail "Ctrl+C: said $(cat "$work/interrupt.err")"
  cmp "$work/interrupt/recovered-1.lvl" "$expected" || fail "Ctrl+C: the kept level is not the grid"
fi

# 4. The window closed (no message box): the lowest free number, and no file written over.
# A window manager's WM_DELETE_WINDOW on Linux; Alt+F4, Windows' own close, under Wine.
printf 'theirs' >"$work/close/recovered-1.lvl"
launcher=(env BRICKYARD_NO_MESSAGE_BOX=1)
start_editor "$work/close"
placed
sleep 0.3
if [ -n "$windows" ]; then
  xdotool key alt+F4
else
  "$build/tests/close-window" "$window" || fail "cannot ask the window to close"
fi
expect_goodbye "$work/close" "the window closed"
cmp "$work/close/recovered-2.lvl" "$expected" || fail "window closed: the kept level is not the grid"
[ "$(cat "$work/close/recovered-1.lvl")" = theirs ] || fail "window closed: a file was written over"
[ "$(wc -l <"$work/close.err")" -eq 1 ] || fail "window closed: said $(cat "$work/close.err")"

# 5. SIGINT and SIGHUP each keep their level; SIGTERM on a level kept before keeps none again.
# Windows has no such signals: Esc, Alt+F4 and Esc end the same three runs there.
endings="INT HUP TERM"
[ -n "$windows" ] && endings="Escape alt+F4 Escape" && skipped "SIGINT, SIGHUP, SIGTERM: POSIX signals"
set -- $endings
for signal in INT HUP TERM; do
  launcher=(env BRICKYARD_NO_MESSAGE_BOX=1)
  start_editor "$work/signals"
  placed
  [ "$signal" = HUP ] && xdotool key --delay 40 Down space
  sleep 0.3
  if [ -n "$windows" ]; then xdotool key "$1"; else kill -"$signal" "$editor"; fi
  shift
  expect_goodbye "$work/signals" "SIG$signal"
  cp "$work/signals.err" "$work/signals-$signal.err"
done
cmp "$work/signals/recovered-1.lvl" "$expected" || fail "SIGINT: the kept level is not the grid"
[ -f "$work/signals/recovered-2.lvl" ] || fail "SIGHUP: no level kept"
[ -e "$work/signals/recovered-3.lvl" ] && fail "SIGTERM: a level kept twice"
[ "$(cat "$work/signals-TERM.err")" = "brickyard: the unsaved level is the same as recovered-1.lvl in $(shown "$work/signals"): it was not kept again" ] ||
  fail "SIGTERM on a level kept before: said $(cat "$work/signals-TERM.err")"

# 5b. A load over bricks never saved: the host keeps them first, says so on standard error and
# in the title, and the editor loads as it always does; Esc then keeps nothing more.
launcher=(env BRICKYARD_NO_MESSAGE_BOX=1)
start_editor "$work/load"
f=$(shown "$work/load")
placed
xdotool key shift+F2
xdotool type --delay 40 "demo.lvl"
xdotool key Return
expect_title_but_undo "demo.lvl in $f · (1,0) · columns 0–19 of 32 · brush 2: orange.bmp · the level it replaced is kept as recovered-1.lvl"
xdotool key Escape
expect_goodbye "$work/load" "Esc after a load over an unsaved level"
cmp "$work/load/recovered-1.lvl" "$expected" || fail "a load: the kept level is not the grid before it"
[ "$(cat "$work/load.err")" = "brickyard: the level the load of demo.lvl replaced is kept as recovered-1.lvl in $f" ] ||
  fail "a load over an unsaved level: said $(cat "$work/load.err")"
[ -e "$work/load/recovered-2.lvl" ] && fail "a load: Esc kept a level after it"

# 5c. Two editors save one name: the one whose level the file no longer holds says so in its
# title and keeps its level at Esc; the other, whose level the file holds, keeps nothing.
f=$(shown "$work/twice")
launcher=(env BRICKYARD_NO_MESSAGE_BOX=1)
start_editor "$work/twice" -C "$work/twice"
first=$editor first_window=$window
placed
xdotool key shift+F1
xdotool type --delay 40 "castle.lvl"
xdotool key Return
expect_title_but_undo "castle.lvl in $f · (1,0) · columns 0–19 of 32 · brush 2: orange.bmp"
cmp -s "$work/twice/castle.lvl" "$expected" || fail "two editors: the first did not save"
launcher=(env BRICKYARD_NO_MESSAGE_BOX=1)
start_editor "$work/twice-second" -C "$work/twice"
# Wine gives the first window the focus back for a moment as the second one opens.
sleep 0.5
xdotool windowfocus --sync "$window"
xdotool key --delay 40 Down plus plus plus space shift+F1
# The keys so far taken before the name is typed: the BIOS buffer holds 15.
expect_title_but_undo "new level (unsaved) in $f · (0,1) · columns 0–19 of 32 · brush 3: yellow.bmp · Save:"
xdotool type --delay 40 "castle.lvl"
expect_title_but_undo "new level (unsaved) in $f · (0,1) · columns 0–19 of 32 · brush 3: yellow.bmp · Save: castle.lvl"
xdotool key Return
expect_title_but_undo "castle.lvl in $f · (0,1) · columns 0–19 of 32 · brush 3: yellow.bmp"
xdotool key Escape
expect_goodbye "$work/twice-second" "the second editor's Esc"
[ -s "$work/twice-second.err" ] && fail "the second editor kept something: $(cat "$work/twice-second.err")"
editor=$first window=$first_window
xdotool windowfocus --sync "$window"
expect_title_but_undo "castle.lvl (unsaved) in $f · (1,0) · columns 0–19 of 32 · brush 2: orange.bmp · castle.lvl changed on disk"
xdotool key Escape
expect_goodbye "$work/twice" "the first editor's Esc"
cmp "$work/twice/recovered-1.lvl" "$expected" || fail "two editors: the first's level was not kept"
[ "$(cat "$work/twice.err")" = "brickyard: the unsaved level is kept as recovered-1.lvl in $f" ] ||
  fail "two editors: the first said $(cat "$work/twice.err")"

# 5d. Killed (SIGKILL, no code of its own runs): its draft, written within a second of the last
# change, is kept at the next start in the folder and said on standard error and in the title.
launcher=(env BRICKYARD_NO_MESSAGE_BOX=1)
start_editor "$work/killed"
f=$(shown "$work/killed")
placed
sleep 1.2
kill -KILL "$editor"
wait "$editor" 2>/dev/null
editor=""
launcher=(env BRICKYARD_NO_MESSAGE_BOX=1)
start_editor "$work/killed"
kept_line="the level an editor that ended left unsaved is kept as recovered-1.lvl in $f"
expect_title "new level in $f · (0,0) · columns 0–19 of 32 · eraser · $kept_line"
xdotool key Escape
expect_goodbye "$work/killed" "the start after a kill"
[ "$(cat "$work/killed.err")" = "brickyard: $kept_line" ] || fail "the start after a kill: said $(cat "$work/killed.err")"
cmp "$work/killed/recovered-1.lvl" "$expected" || fail "a kill: the kept draft is not the grid"

# 5e. The Windows session ending (a logout, a shutdown): the level is kept at once, inside the
# window's WM_ENDSESSION, before Windows ends the process. The X11 equivalents (the window
# destroyed from outside, the connection lost) are tests/desktop_faults.sh's.
if [ -n "$windows" ]; then
  mkdir -p "$work/session" && cp -r "$source/samples/." "$work/session/"
  launcher=(env BRICKYARD_NO_MESSAGE_BOX=1)
  start_editor "$work/session"
  f=$(shown "$work/session")
  placed
  sleep 0.3
  wine "$build/tests/end-session.exe" || fail "no window was told that the session ends"
  for _ in $(seq 100); do kill -0 "$editor" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$editor" 2>/dev/null && fail "the session's end: the editor did not end"
  wait "$editor"
  [ $? -eq 1 ] || fail "the session's end: status is not 1"
  editor=""
  printf 'brickyard: the Windows session is ending\nbrickyard: the unsaved level is kept as recovered-1.lvl in %s\n' "$f" |
    cmp -s - "$work/session.err" || fail "the session's end: said $(cat "$work/session.err")"
  cmp "$work/session/recovered-1.lvl" "$expected" || fail "the session's end: the kept level is not the grid"
else
  echo "the Windows session's end: Windows' own (Linux's lost displays are tests/desktop_faults.sh's)"
fi

# 6. A full disk: the level cannot be kept, and that is said, with status 1. A 16 KiB tmpfs
# filled up, in a mount namespace of the editor's own.
disk="$work/disk"
mkdir -p "$disk"
if [ -n "$windows" ]; then
  skipped "a full disk: a tmpfs in a mount namespace is Linux's"
elif unshare -m true 2>/dev/null; then
  cat >"$work/full-disk" <<SCRIPT
mount -t tmpfs -o size=16k brickyard-full "$disk" || exit 1
printf 'red.bmp\r\norange.bmp\r\n' >"$disk/Bricks.lst"
cp "$source/samples/red.bmp" "$source/samples/orange.bmp" "$source/samples/demo.lvl" "$disk/"
cat /dev/zero >"$disk/filler" 2>/dev/null
BRICKYARD_NO_MESSAGE_BOX=1 exec "\$@"
SCRIPT
  launcher=(unshare -m bash "$work/full-disk")
  start_editor "$disk"
  placed
  sleep 0.3
  xdotool key Escape
  expect_goodbye "$disk" "a full disk" 1
  case $(cat "$disk.err") in
    "brickyard: the unsaved level could not be kept in $disk: cannot write recovered-1.lvl: No space left on device; its draft stays in $XDG_STATE_HOME/brickyard/drafts/disk-"*"/editor-"*" for the next start") ;;
    *) fail "a full disk: said $(cat "$disk.err")" ;;
  esac
  [ -n "$(find "$XDG_STATE_HOME" -path '*/disk-*' -name draft.lvl)" ] || fail "a full disk: no draft stays"
  # The next start in the folder (the tmpfs gone: a folder that takes files) keeps the draft.
  env -u DISPLAY "$build/brickyard" -C "$disk" >"$disk.out" 2>"$disk.err"
  grep -q "^brickyard: the level an editor that ended left unsaved is kept as recovered-1.lvl in $disk\$" "$disk.err" ||
    fail "the start after a full disk: said $(cat "$disk.err")"
  cmp "$disk/recovered-1.lvl" "$expected" || fail "a full disk: the draft kept later is not the grid"

  # 6b. A load over an unsaved level on a full disk: the level it replaced waits as a draft,
  # and the next start keeps it.
  launcher=(unshare -m bash "$work/full-disk")
  start_editor "$disk"
  placed
  xdotool key shift+F2
  xdotool type --delay 40 "demo.lvl"
  xdotool key Return
  expect_title_but_undo "demo.lvl in $disk · (1,0) · columns 0–19 of 32 · brush 2: orange.bmp · the level it replaced could not be kept: cannot write recovered-1.lvl: No space left on device"
  xdotool key Escape
  expect_goodbye "$disk" "Esc after a load on a full disk"
  case $(cat "$disk.err") in
    "brickyard: the level the load of demo.lvl replaced could not be kept in $disk: cannot write recovered-1.lvl: No space left on device; its draft stays in $XDG_STATE_HOME/brickyard/drafts/disk-"*"/editor-"*" for the next start") ;;
    *) fail "a load on a full disk: said $(cat "$disk.err")" ;;
  esac
  # The same bricks as the first full-disk run: the draft is the level recovered-1.lvl holds.
  env -u DISPLAY "$build/brickyard" -C "$disk" >"$disk.out" 2>"$disk.err"
  grep -q "^brickyard: the level an editor that ended left unsaved is the same as recovered-1.lvl in $disk: it was not kept again\$" "$disk.err" ||
    fail "the start after a load on a full disk: said $(cat "$disk.err")"
  [ -z "$(find "$XDG_STATE_HOME" -path '*/disk-*' -name draft.lvl)" ] || fail "a load on a full disk: a draft was left"
else
  echo "no mount namespace here: the full-disk case is skipped"
fi

echo "desktop window: keys, saved level, picture and goodbye as the headless host; title, library problems, and unsaved levels kept"
