# Sourced by the tests that run the desktop editor under an X server of their own, after they
# set build (the build folder) and skip (which ends the test as skipped).

# missing_tool TOOL...: prints the first of these tools that is not on the PATH, and succeeds
# only when one is missing.
missing_tool() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { printf '%s' "$tool"; return 0; }
  done
  return 1
}

# need_tools TOOL...: skips the test unless every one of these tools is on the PATH.
need_tools() {
  local tool
  tool=$(missing_tool "$@") && skip "$tool is not installed (scripts/install-deps desktop)"
  return 0
}

# desktop_build: windows=yes for the Windows build (brickyard.exe, run through Wine), which
# takes the display make test-windows starts and is skipped without one; reference is the
# headless host to compare with, BRICKYARD_REFERENCE_HEADLESS (the Linux one) when given.
desktop_build() {
  windows=""
  [ -e "$build/brickyard.exe" ] && windows=yes
  if [ -n "$windows" ]; then
    [ -n "${DISPLAY:-}" ] || skip "Wine's desktop needs the display make test-windows starts"
  fi
  reference=${BRICKYARD_REFERENCE_HEADLESS:-$build/brickyard-headless}
}

# shown PATH: a path as the program is given and shows it: Wine's name for it (Z:\...) on
# Windows.
shown() { if [ -n "$windows" ]; then winepath -w "$1" 2>/dev/null; else printf '%s' "$1"; fi; }

# start_x_display FOLDER SCREEN [OPTION...]: an Xvfb with one screen of SCREEN (WxHxDEPTH) and
# these options, on a display number the server picks itself and tells on descriptor 3, so
# that several can run at once; its output in FOLDER/xvfb.log. Sets xvfb to its process and
# exports DISPLAY; fails when it has not started within 10 seconds (its log then says why).
start_x_display() {
  local folder=$1 screen=$2
  shift 2
  rm -f "$folder/display"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp "$@" 3>"$folder/display" 2>"$folder/xvfb.log" &
  xvfb=$!
  for _ in $(seq 200); do [ -s "$folder/display" ] && break; sleep 0.05; done
  [ -s "$folder/display" ] || return 1
  export DISPLAY=":$(head -n1 "$folder/display")"
}

# title: the title of the editor's window (its X window in window), as the window manager reads
# it; xprop writes a \ of the title (in a Windows folder's name) as \\.
title() {
  LC_ALL=C.UTF-8 xprop -id "$window" -notype _NET_WM_NAME |
    sed -e 's/^_NET_WM_NAME = "//' -e 's/"$//' -e 's/\\\\/\\/g'
}

# expect_title TEXT: fails unless the window's title is "TEXT — Brickyard" within 10 seconds.
expect_title() {
  for _ in $(seq 100); do [ "$(title)" = "$1 — Brickyard" ] && return; sleep 0.1; done
  fail "the title is \"$(title)\", not \"$1 — Brickyard\""
}

# stop_editor_and_display: ends the editor and the X server the test started, where it did
# (their processes in editor and xvfb); for the test's EXIT trap.
stop_editor_and_display() {
  [ -n "${editor:-}" ] && kill "$editor" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  return 0
}
