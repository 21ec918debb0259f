#!/usr/bin/env bash
# A level pack with links at the names the editor and the tools write, saved into by the
# headless host and written by the level tool as a user runs them: on Linux, and for the
# Windows build under Wine, which shows the folder's links to the Windows programs. After
# each run the folder the links point into is as it was, and the names written are plain
# files of the pack.
set -uo pipefail
build=$1 source=$2
scratch=$(mktemp -d "$build/hostile-links.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
pack=$scratch/pack outside=$scratch/outside
failed=0
fail() { echo "FAILED: $*"; failed=$((failed + 1)); }

fresh() {
  rm -rf "$pack" "$outside"
  mkdir -p "$pack" "$outside"
  cp "$source"/samples/* "$pack"/
  echo "the designer's own file" > "$outside/authorized_keys"
}
unchanged() {
  [ "$(ls -A "$outside")" = authorized_keys ] || fail "$1: a file appeared outside the pack: $(ls -A "$outside")"
  [ "$(cat "$outside/authorized_keys")" = "the designer's own file" ] || fail "$1: written through a link"
}

# The case as it was found: a dangling link at the save's temporary name.
fresh
ln -s "$outside/absent" "$pack/demo.lvl ~save"
(cd "$pack" && "$build/brickyard-headless" --keys 'shift+f2 "demo.lvl" enter right plus space shift+f1 "demo.lvl" enter' > /dev/null) ||
  fail "the save run failed"
unchanged "a link at demo.lvl ~save"
[ -e "$outside/absent" ] && fail "the save wrote through the dangling link"
[ -L "$pack/demo.lvl" ] && fail "demo.lvl became a link"
[ "$(wc -c < "$pack/demo.lvl")" -eq 640 ] || fail "demo.lvl is not a saved level"

# A live link at the level's own name: replaced by the saved level.
fresh
rm "$pack/demo.lvl"
ln -s "$outside/authorized_keys" "$pack/demo.lvl"
(cd "$pack" && "$build/brickyard-headless" --keys 'right plus space shift+f1 "demo.lvl" enter' > /dev/null) ||
  fail "the save over a link failed"
unchanged "a link at demo.lvl"
[ -L "$pack/demo.lvl" ] && fail "the link at demo.lvl was not replaced"

# The tools' outputs and a screenshot at links.
fresh
for name in out.png sheet.png shot.png; do ln -s "$outside/authorized_keys" "$pack/$name"; done
(cd "$pack" && "$build/brickyard-level" render demo.lvl -o out.png --quiet) || fail "render failed"
(cd "$pack" && "$build/brickyard-level" sheet -o sheet.png --quiet) || fail "sheet failed"
(cd "$pack" && "$build/brickyard-headless" --keys 'shot shot.png' > /dev/null) || fail "the shot failed"
unchanged "links at the outputs"
for name in out.png sheet.png shot.png; do
  [ -L "$pack/$name" ] && fail "the link at $name was not replaced"
done

[ $failed -eq 0 ] && echo "links at every name written: nothing outside the pack changed"
exit $((failed > 0))
