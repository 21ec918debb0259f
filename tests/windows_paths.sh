#!/usr/bin/env bash
# The Windows build's programs under Wine with the absolute paths a Windows user types:
# C:\..., C:/..., \... (the current drive's root), the long names \\?\C:\... and a folder whose
# path is over 300 characters, through every brickyard-level command and brickyard-headless's
# -C and --trace. Skipped (77) for any build but the Windows one.
set -uo pipefail
build=$1 source=$2
[ -f "$build/brickyard-level.exe" ] || { echo "not a Windows build"; exit 77; }
command -v convert >/dev/null || { echo "ImageMagick's convert is missing"; exit 77; }
: "${WINEPREFIX:?run under scripts/run-windows-tests, which names the Wine prefix}"
drive=$WINEPREFIX/drive_c
name=brickyard-paths-$$
work=$drive/$name
trap 'rm -rf "$work"' EXIT
rm -rf "$work"
failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

# A long folder: five parts of 60 characters, over 300 in all with C:\ and the test's folder.
part() { printf "%s%.0s" "$1" $(seq 60); }
long="$(part a)/$(part b)/$(part c)/$(part d)/$(part e)"
mkdir -p "$work/lv" "$work/$long"
cp "$source"/samples/* "$work/lv/"
cp "$source"/samples/* "$work/$long/"
convert "$source/samples/blue.bmp" "$work/lv/tile.png"
cp "$work/lv/tile.png" "$work/$long/tile.png"

# The programs run from inside drive C, so that \... means C:\....
cd "$work" || exit 1
level() { timeout 120 "$build/brickyard-level" "$@"; }
headless() { timeout 120 "$build/brickyard-headless" "$@"; }

# runs WHAT COMMAND...: the command must end with status 0.
runs() {
  local what=$1
  shift
  "$@" >"$work/out" 2>&1 || fail "$what: status $?: $(head -c 400 "$work/out")"
}
# made FILE...: each must exist and hold something.
made() {
  for file in "$@"; do [ -s "$file" ] || fail "${style_name}: no $file"; done
  rm -f "$@"
}

check_style() {
  style_name=$1 root=$2 sep=$3 unix=$4
  local d="$root$name${sep}lv"
  [ -n "$unix" ] && d="$root$name$sep${long//\//$sep}"
  local at=$work/lv
  [ -n "$unix" ] && at=$work/$long
  runs "$style_name render -C -o" level render "$d${sep}demo.lvl" -C "$d" -o "$d${sep}r.png"
  made "$at/r.png"
  runs "$style_name render beside" level render "$d${sep}demo.lvl"
  made "$at/demo.png"
  runs "$style_name show" level show "$d${sep}demo.lvl"
  grep -q "Bricks.lst" "$work/out" || fail "$style_name show: $(head -c 300 "$work/out")"
  level show "$d${sep}demo.lvl" >"$at/demo.txt" 2>/dev/null
  runs "$style_name pack" level pack "$d${sep}demo.txt" -o "$d${sep}packed.lvl"
  cmp -s "$at/packed.lvl" "$at/demo.lvl" || fail "$style_name pack: not the level shown"
  rm -f "$at/packed.lvl" "$at/demo.txt"
  runs "$style_name check" level check -C "$d"
  runs "$style_name brick -o" level brick "$d${sep}tile.png" -o "$d${sep}tile.bmp"
  made "$at/tile.bmp"
  runs "$style_name brick -d" level brick "$d${sep}tile.png" -d "$d"
  made "$at/tile.bmp"
  cp "$at/Bricks.lst" "$at/list.lst"
  runs "$style_name list" level list blue.bmp -o "$d${sep}list.lst" --append
  [ "$(grep -c 'blue.bmp' "$at/list.lst")" -ge 2 ] || fail "$style_name list: not appended"
  rm -f "$at/list.lst"
  runs "$style_name sheet" level sheet -C "$d" -o "$d${sep}s.png"
  made "$at/s.png"
  cp "$at/demo.lvl" "$at/other.lvl"
  runs "$style_name diff" level diff "$d${sep}demo.lvl" "$d${sep}other.lvl" -o "$d${sep}diff.png"
  made "$at/diff.png" "$at/other.lvl"
  runs "$style_name headless" headless -C "$d" \
    --keys 'shift+f2 "demo.lvl" enter shift+f1 "copy.lvl" enter' --trace "$d${sep}trace.json"
  cmp -s "$at/copy.lvl" "$at/demo.lvl" || fail "$style_name headless: no copy.lvl"
  grep -q '"ems"' "$at/trace.json" 2>/dev/null || fail "$style_name headless: no trace"
  rm -f "$at/copy.lvl" "$at/trace.json"
}

check_style 'C:\' 'C:\' '\' ""
check_style 'C:/' 'C:/' '/' ""
check_style '\' '\' '\' ""
check_style '\\?\C:\' '\\?\C:\' '\' ""
check_style 'over 300 characters' 'C:\' '\' long

# A relative trace and a relative level folder from a drive-qualified current folder.
runs "trace beside" headless -C "lv" --keys 'esc' --trace "t.json"
[ -s "$work/t.json" ] || fail "a relative trace is not in the folder the program started in"

[ "$failures" -eq 0 ] || exit 1
echo "windows paths: every level command and the headless host with C:\\, C:/, \\, \\\\?\\ and a folder over 300 characters"
