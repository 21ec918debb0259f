#!/usr/bin/env bash
# Levels in git: with "*.lvl diff=brickyard" in .gitattributes and
# diff.brickyard.textconv set to "brickyard-level show", git diff and git log -p show a
# level's change as changed grid lines, each row under its own label, in a real temporary
# repository.
set -uo pipefail
build=$1 source=$2
command -v git >/dev/null || { echo "git is not installed"; exit 77; }
repo=$(mktemp -d "$build/git-textconv.XXXXXX")
trap 'rm -rf "$repo"' EXIT
export PATH="$build:$PATH" GIT_CONFIG_NOSYSTEM=1 HOME=$repo GIT_PAGER=cat
failed=0
fail() { echo "FAILED: $*"; failed=$((failed + 1)); }

cd "$repo" || exit 1
git init -q . && git config user.name Designer && git config user.email designer@example.org
echo '*.lvl diff=brickyard' >.gitattributes
git config diff.brickyard.textconv "brickyard-level show"
cp "$source/samples/demo.lvl" level.lvl
git add .gitattributes level.lvl && git commit -qm "the demo level"

# Cell (5,3) gets code 0A and (31,19), empty, code 14: rows 3 and 19 change.
python3 - <<'PY'
level = bytearray(open("level.lvl", "rb").read())
level[3 * 32 + 5] = 0x0A
level[19 * 32 + 31] = 0x14
open("level.lvl", "wb").write(level)
PY
brickyard-level show level.lvl >new.txt
git show HEAD:level.lvl >old.lvl && brickyard-level show old.lvl >old.txt
# The changed grid lines, without show's comment lines (the cell count changes too).
changes() { grep -E '^[-+][^-+]' | grep -v '^[-+]#'; }
expected=$(diff old.txt new.txt | grep '^[<>]' | sed 's/^< /-/; s/^> /+/' | changes)
[ "$(echo "$expected" | wc -l)" -eq 4 ] || fail "the two versions' grids differ in $(echo "$expected" | wc -l) lines, not 4"

worktree=$(git diff level.lvl)
echo "$worktree" | grep -q "Binary files" && fail "git diff still says binary"
[ "$(echo "$worktree" | changes)" = "$expected" ] || fail "git diff shows: $worktree"
# Of show's comments only the cell count changes: git hands textconv each side under
# another temporary name, and no line may change with it.
noise=$(echo "$worktree" | grep -E '^[-+]#' | grep -Ev 'cells? holds? a code')
[ -z "$noise" ] || fail "git diff shows comment lines that change with nothing: $noise"

git commit -qam "two bricks more"
log=$(git log -p -1 level.lvl)
[ "$(echo "$log" | changes)" = "$expected" ] || fail "git log -p shows: $log"
# Without the attribute the same change is binary again: the textconv did the work.
[ -n "$(git diff --no-textconv HEAD~1 HEAD | grep 'Binary files')" ] || fail "--no-textconv is not binary"

# Two bricks on row 10 of an empty level: of the grid, exactly that row changes, as one
# line removed and one added, though the level's other empty rows all look alike.
python3 -c 'open("empty.lvl", "wb").write(bytes(640))'
git add empty.lvl && git commit -qm "an empty level"
python3 - <<'PY'
level = bytearray(open("empty.lvl", "rb").read())
level[10 * 32 + 2] = 0x01
level[10 * 32 + 3] = 0x01
open("empty.lvl", "wb").write(level)
PY
row=$(git diff empty.lvl | changes)
wanted="-y 10 | $(printf '.. %.0s' $(seq 32) | sed 's/ $//')
+y 10 | .. .. 01 01 $(printf '.. %.0s' $(seq 28) | sed 's/ $//')"
[ "$row" = "$wanted" ] || fail "git diff of two bricks on row 10 shows: $(git diff empty.lvl)"
# The only other change is the cell count's comment.
others=$(git diff empty.lvl | grep -E '^[-+]#' | grep -Evc 'cells? holds? a code')
[ "$others" -eq 0 ] || fail "git diff shows other comment lines: $(git diff empty.lvl)"

[ $failed -eq 0 ] && echo "2 passed, 0 failed"
[ $failed -eq 0 ]
