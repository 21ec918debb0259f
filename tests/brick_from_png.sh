#!/usr/bin/env bash
# brickyard-level brick against the PNG fixtures: the checked-in fixtures are what their
# generator writes today, every good PNG becomes its expected bitmap byte for byte (the
# generator converts the same samples itself, sharing no code with the tool), and every
# bad one is refused with its one line, status 2 and nothing written.
set -uo pipefail
build=$1 source=$2
tool=$build/brickyard-level
fixtures=$source/tests/fixtures/png
scratch=$(mktemp -d "$build/brick-from-png.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
passed=0 failed=0
fail() { echo "FAILED: $*"; failed=$((failed + 1)); }
# Each part counts as passed when it added no failure.
failedBefore=0
part_done() { [ $failed -eq $failedBefore ] && passed=$((passed + 1)); failedBefore=$failed; }

# 1. The fixtures are the generator's.
python3 "$fixtures/make_fixtures.py" "$scratch/fresh" || fail "make_fixtures.py"
for file in "$scratch"/fresh/*.png "$scratch"/fresh/expected/*; do
  name=${file#"$scratch/fresh/"}
  cmp -s "$file" "$fixtures/$name" ||
    fail "tests/fixtures/png/$name differs from what make_fixtures.py writes (run: python3 tests/fixtures/png/make_fixtures.py tests/fixtures/png)"
done
part_done

# 2. Every good PNG, one at a time and all at once into a folder.
good=()
for png in "$fixtures"/*.png; do
  case $(basename "$png") in bad-*) continue ;; esac
  good+=("$png")
  name=$(basename "$png" .png)
  out=$scratch/one/$name.bmp
  mkdir -p "$scratch/one"
  if ! errors=$("$tool" brick "$png" -o "$out" 2>&1); then
    fail "brick $name.png: $errors"
  elif ! cmp -s "$out" "$fixtures/expected/$name.bmp"; then
    fail "brick $name.png differs from expected/$name.bmp"
  fi
done
mkdir -p "$scratch/all"
"$tool" brick "${good[@]}" -d "$scratch/all" || fail "brick -d with every good PNG"
for png in "${good[@]}"; do
  name=$(basename "$png" .png)
  cmp -s "$scratch/all/$name.bmp" "$fixtures/expected/$name.bmp" || fail "brick -d: $name.bmp"
done
[ "$(ls "$scratch/all" | wc -l)" -eq "${#good[@]}" ] || fail "brick -d wrote other files"
part_done

# 3. The bad ones, given together with a good one: one line each, status 2, and only the
#    good one's bitmap written, said in one line.
mkdir -p "$scratch/bad"
bad=()
while IFS= read -r line; do bad+=("$fixtures/${line%%: *}"); done <"$fixtures/expected/refused.txt"
"$tool" brick "${bad[@]}" "$fixtures/rgb-8.png" -d "$scratch/bad" 2>"$scratch/bad.err" >"$scratch/bad.out"
status=$?
[ $status -eq 2 ] || fail "bad PNGs: status $status, not 2"
sed "s|^|$fixtures/|" "$fixtures/expected/refused.txt" | diff - "$scratch/bad.err" || fail "bad PNGs: their lines"
[ "$(cat "$scratch/bad.out")" = "wrote $scratch/bad/rgb-8.bmp (a normal brick, 32 x 16)" ] ||
  fail "bad PNGs: standard output is not the one line on the good one: $(cat "$scratch/bad.out")"
[ "$(ls "$scratch/bad")" = "rgb-8.bmp" ] || fail "bad PNGs: wrote $(ls "$scratch/bad" | tr '\n' ' ')"
part_done

echo "$passed of 3 parts passed, $failed failures"
[ $failed -eq 0 ]
