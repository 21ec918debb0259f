#!/usr/bin/env bash
# The desktop editor's fault campaign under Xvfb, bounded and repeatable from a seed:
#   kills    the editor killed with SIGKILL at random moments of random runs (random edits typed
#            through XTEST, or none, or still starting): the next start in that folder keeps the
#            draft as recovered-N.lvl, a grid no older than a second before the kill, and never
#            writes over a file;
#   cuts     its X connection cut (the client killed, the window destroyed from outside, the
#            server gone): the editor keeps the level itself, at once, and ends with status 1.
# Several lanes run side by side, each with an Xvfb and a level folder of its own.
# Arguments: build folder, source folder. BRICKYARD_FAULT_SEED (default 26),
# BRICKYARD_FAULT_KILLS (default 100), BRICKYARD_FAULT_CUTS (default 12),
# BRICKYARD_FAULT_LANES (default 8) change the campaign.
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
. "$source/tests/support/x_display.sh"

[ -x "$build/brickyard" ] || skip "brickyard is not built (SDL2 missing)"
[ -e "$build/brickyard.exe" ] && skip "the Windows build: SIGKILL and X connections are Linux's"
need_tools Xvfb xdotool xprop md5sum
seed=${BRICKYARD_FAULT_SEED:-26}
kills=${BRICKYARD_FAULT_KILLS:-100}
cuts=${BRICKYARD_FAULT_CUTS:-12}
lanes=${BRICKYARD_FAULT_LANES:-8}
work="$build/desktop_faults"
rm -rf "$work"
mkdir -p "$work"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER SDL_RENDER_DRIVER
export BRICKYARD_NO_MESSAGE_BOX=1 LC_ALL=C

now_ms() { date +%s%3N; }

# One lane: $1 its number, $2 kills, $3 cuts. Its report, one line a run, in lane-N/report.
lane() {
  local n=$1 lane_kills=$2 lane_cuts=$3
  local dir="$work/lane-$n" xvfb="" editor=""
  RANDOM=$((seed * 100 + n))
  mkdir -p "$dir"
  local folder="$dir/levels" replay="$dir/replay"
  mkdir -p "$folder" "$replay"
  cp -r "$source/samples/." "$folder/"
  cp -r "$source/samples/." "$replay/"
  # Files of someone else's under the names the kept levels take: never written over.
  printf 'theirs' >"$folder/recovered-1.lvl"
  printf 'theirs too' >"$folder/recovered-3.lvl"
  export XDG_STATE_HOME="$dir/state"
  local report="$dir/report"
  : >"$report"
  lane_fail() {
    echo "FAILED: lane $n, $*" >>"$report"
    [ -n "$editor" ] && kill -9 "$editor" 2>/dev/null
    [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
    exit 1
  }
  # No reset when the last client goes: the next editor would find no server for a moment.
  start_xvfb() {
    start_x_display "$dir" 800x600x24 -noreset || lane_fail "Xvfb did not start: $(cat "$dir/xvfb.log")"
  }
  start_xvfb

  # The folder's files and their sums, before a run.
  manifest() { (cd "$folder" && md5sum -- * 2>/dev/null | sort); }

  # Random edits: each step moves, may change the brush, and places a brick; its keys for
  # xdotool in $step_keys, for the headless host in $step_script.
  random_step() {
    local moves=("Right" "Left" "Down" "Up") keys=() script=()
    local count=$((RANDOM % 4)) i
    for ((i = 0; i < count; ++i)); do
      local m=${moves[RANDOM % 4]}
      keys+=("$m")
      script+=("${m,,}")
    done
    if [ $((RANDOM % 2)) -eq 0 ] || [ "$1" -eq 1 ]; then
      keys+=(plus)
      script+=(plus)
    fi
    keys+=(space)
    script+=(space)
    step_keys="${keys[*]}"
    step_script="${script[*]}"
  }

  # Starts the editor; with $1 "ready", waits for its first editor frame (the title) and focus.
  start_editor() {
    "$build/brickyard" -C "$folder" --scale 1 >"$dir/out" 2>"$dir/err" &
    editor=$!
    [ "$1" = ready ] || return 0
    local window="" title=""
    window=$(timeout 20 xdotool search --sync --onlyvisible --pid "$editor" 2>/dev/null | head -n1)
    [ -n "$window" ] || lane_fail "run $run: no window: $(cat "$dir/err")"
    for _ in $(seq 200); do
      kill -0 "$editor" 2>/dev/null || lane_fail "run $run: the editor ended at its start: $(cat "$dir/err")"
      title=$(xprop -id "$window" -notype _NET_WM_NAME 2>/dev/null)
      case $title in *"new level"*) break ;; esac
      sleep 0.05
    done
    case $title in *"new level"*) ;; *) lane_fail "run $run: no editor frame after 10 s" ;; esac
    xdotool windowfocus --sync "$window" 2>/dev/null
    editor_window=$window
  }

  # Types `steps` random steps, noting when each was sent; the grids after each, as the
  # headless host makes them, in $replay/s1.lvl ...
  type_steps() {
    local steps=$1 pause=${2:-} i script=""
    sent=()
    for ((i = 1; i <= steps; ++i)); do
      random_step "$i"
      xdotool key --delay 15 $step_keys
      sent+=("$(now_ms)")
      [ "$i" -lt "$steps" ] && [ -n "$pause" ] && sleep "$(printf '0.%03d' $((RANDOM % 400)))"
      script+=" $step_script shift+f1 \"s$i.lvl\" enter"
    done
    rm -f "$replay"/s*.lvl
    if [ "$steps" -gt 0 ]; then
      "$build/brickyard-headless" -C "$replay" --keys "$script" >"$dir/replay.out" 2>&1 ||
        lane_fail "run $run: the headless replay failed: $(cat "$dir/replay.out")"
    fi
  }

  # After a run ended at `ended` (ms): every file of the folder before it is as it was, at most
  # one file is new, a recovered-N.lvl of 640 bytes holding a grid of the run, and the folder
  # holds a grid the editor had no more than a second before the end (when it had an unsaved
  # one then). Notes the outcome in $outcome.
  check_run() {
    local before=$1 ended=$2 steps=${#sent[@]}
    local after new
    after=$(manifest)
    # Every file that was there is unchanged.
    comm -23 <(printf '%s\n' "$before") <(printf '%s\n' "$after") | grep -q . &&
      lane_fail "run $run: a file was changed: $(comm -23 <(printf '%s\n' "$before") <(printf '%s\n' "$after"))"
    new=$(comm -13 <(printf '%s\n' "$before" | awk '{print $2}' | sort) \
      <(printf '%s\n' "$after" | awk '{print $2}' | sort))
    [ "$(printf '%s' "$new" | grep -c .)" -le 1 ] || lane_fail "run $run: more than one new file: $new"
    # The oldest grid that must be there: the last step sent a second or more before the end.
    local first=1 must="" i
    for ((i = 1; i <= steps; ++i)); do
      if [ "${sent[i - 1]}" -le $((ended - 1000)) ]; then
        first=$i
        must=yes
      fi
    done
    if [ -n "$new" ]; then
      case $new in recovered-*.lvl) ;; *) lane_fail "run $run: a new file that is no kept level: $new" ;; esac
      [ "$(stat -c %s "$folder/$new")" -eq 640 ] || lane_fail "run $run: $new is not 640 bytes"
      local found=""
      for ((i = 1; i <= steps; ++i)); do cmp -s "$folder/$new" "$replay/s$i.lvl" && found=$i; done
      [ -n "$found" ] || lane_fail "run $run: $new holds no grid of the run"
    fi
    if [ -n "$must" ]; then
      local held=""
      for ((i = first; i <= steps; ++i)); do
        for file in "$folder"/*.lvl; do cmp -s "$file" "$replay/s$i.lvl" && held=yes && break 2; done
      done
      # An empty grid is no unsaved level: nothing to keep.
      if [ -z "$held" ] && ! cmp -s "$replay/s$first.lvl" <(head -c 640 /dev/zero); then
        lane_fail "run $run: no file holds a grid of the last second before the end (steps $first..$steps)"
      fi
    fi
    outcome="nothing new"
    [ -n "$new" ] && outcome="kept $new"
    [ -n "$must" ] && outcome+=", a grid of the last second held"
  }

  local run
  for ((run = 1; run <= lane_kills; ++run)); do
    local before ended steps=0
    before=$(manifest)
    sent=()
    if [ $((RANDOM % 5)) -eq 0 ]; then
      # Killed while it starts: the intro, the window, the drafts of the run before.
      start_editor early
      sleep "0.$((RANDOM % 8))"
    else
      start_editor ready
      steps=$((RANDOM % 6))
      type_steps "$steps" pause
      sleep "$((RANDOM % 2)).$(printf '%03d' $((RANDOM % 1000)))"
    fi
    kill -9 "$editor" 2>/dev/null
    ended=$(now_ms)
    wait "$editor" 2>/dev/null
    editor=""
    # The next start in the folder: with no display, it keeps the drafts and ends (status 3).
    env -u DISPLAY "$build/brickyard" -C "$folder" >"$dir/recover.out" 2>"$dir/recover.err"
    [ $? -eq 3 ] || lane_fail "run $run: the start with no display did not end with status 3"
    check_run "$before" "$ended"
    echo "kill $run: $steps steps, $outcome" >>"$report"
  done

  # The X connection cut: the editor keeps the level itself and ends.
  for ((run = 1; run <= lane_cuts; ++run)); do
    local before ended how
    before=$(manifest)
    start_editor ready
    type_steps $((1 + RANDOM % 3))
    sleep 0.3
    how=$(((run + n) % 3))
    case $how in
      0) xdotool windowkill "$editor_window" ;;
      1) xdotool windowclose "$editor_window" ;;
      2) kill "$xvfb"; wait "$xvfb" 2>/dev/null ;;
    esac
    ended=$(now_ms)
    local status=""
    for _ in $(seq 200); do kill -0 "$editor" 2>/dev/null || break; sleep 0.05; done
    kill -0 "$editor" 2>/dev/null && lane_fail "cut $run ($how): the editor did not end"
    wait "$editor"
    status=$?
    editor=""
    [ "$status" -eq 1 ] || lane_fail "cut $run ($how): status $status, not 1: $(cat "$dir/err")"
    grep -q '^brickyard: the unsaved level is kept as recovered-[0-9]*\.lvl in \|is the same as' "$dir/err" ||
      lane_fail "cut $run ($how): the level was not kept at once: $(cat "$dir/err")"
    [ -n "$(find "$XDG_STATE_HOME" -name draft.lvl 2>/dev/null)" ] &&
      lane_fail "cut $run ($how): a draft was left after the level was kept"
    check_run "$before" "$ended"
    echo "cut $run ($(sed -n 1p "$dir/err")): $outcome" >>"$report"
    [ "$how" -eq 2 ] && start_xvfb
  done
  kill "$xvfb" 2>/dev/null
  echo "lane $n passed" >>"$report"
}

started=$(now_ms)
pids=()
for ((n = 1; n <= lanes; ++n)); do
  share=$((kills / lanes + (n <= kills % lanes ? 1 : 0)))
  cut_share=$((cuts / lanes + (n <= cuts % lanes ? 1 : 0)))
  # Its shell's own notices (a job killed) go to its log.
  mkdir -p "$work/lane-$n"
  lane "$n" "$share" "$cut_share" 2>"$work/lane-$n/shell.log" &
  pids+=($!)
done
status=0
for pid in "${pids[@]}"; do wait "$pid" || status=1; done
cat "$work"/lane-*/report >"$work/report"
if [ $status -ne 0 ] || grep -q '^FAILED' "$work/report"; then
  grep '^FAILED' "$work/report"
  exit 1
fi
killed=$(grep -c '^kill ' "$work/report")
cut=$(grep -c '^cut ' "$work/report")
kept=$(grep -c 'kept recovered' "$work/report")
held=$(grep -c 'last second held' "$work/report")
echo "desktop faults (seed $seed): $killed kills and $cut cut connections in $lanes lanes," \
  "$kept levels kept, $held runs checked against the grid a second before their end, no file" \
  "written over, in $(($(now_ms) - started)) ms"
