#!/usr/bin/env bash
# The README's examples of the level tools, run as written from an empty home with the
# programs on the PATH as make run puts them (build/bin), each with the output the README
# gives; brickyard-headless --help names every token of the manual's script table; and every
# link and picture of the manual, the README and FIDELITY.md leads somewhere, and its HTML
# shows no Markdown as text.
# Arguments: build folder, source folder.
set -uo pipefail
build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
skip() { echo "SKIPPED: $*"; exit 77; }
fail() { echo "FAILED: $*"; exit 1; }
. "$source/tests/support/manual_commands.sh"
need_linux_build "the README's examples are Linux shell commands"

empty_home manual_examples
# The programs under their names in one folder, as scripts/run-editor links them.
mkdir -p "$work/bin"
for program in brickyard brickyard-headless brickyard-level; do
  ln -s "$build/$program" "$work/bin/$program"
done
export PATH="$work/bin:$PATH"
manual_commands "$source/README.md" "The level tools" >"$work/commands"
[ "$(grep -c . "$work/commands")" -ge 9 ] || fail "the README has few examples: $(cat "$work/commands")"
grep -q "^make run" "$source/README.md" && grep -q 'export PATH="$PWD/build/bin:$PATH"' "$source/README.md" ||
  fail "the README does not say to run make run and put build/bin on the PATH"
grep -q -- "--target brickyard-headless brickyard-level" "$source/Makefile" ||
  fail "make run does not build brickyard-level"

cd "$HOME" || fail "no home"
while IFS= read -r line; do
  eval "$line" >"$work/out" 2>"$work/err" </dev/null
  status=$?
  expected=0
  case "$line" in "brickyard "*) expected=3 ;; esac  # the window, with no display here
  [ $status -eq $expected ] || fail "$line: status $status: $(cat "$work/out" "$work/err")"
  case "$line" in
    "brickyard --new "*)
      # The picture the README's designer drew.
      convert -size 30x14 gradient:orange-red -bordercolor black -border 1 ~/levels/lava.png ;;
    "brickyard-level render demo.lvl"*) grep -qx "wrote demo.png (1024 x 320)" "$work/out" ;;
    "brickyard-level show "*) grep -q "^y 19 | " demo.txt ;;
    "brickyard-level check"*) grep -q "22 names: 22 loaded" "$work/out" ;;
    "brickyard-level brick "*) grep -qx "wrote lava.bmp (a normal brick, 32 x 16)" "$work/out" ;;
    "brickyard-level list "*) grep -qx "23 lava.bmp" "$work/out" ;;
    "brickyard-level sheet "*) grep -q "^wrote sheet.png (23 bricks" "$work/out" ;;
    "brickyard-level diff "*) [ ! -s "$work/out" ] ;;
    *) true ;;
  esac || fail "$line said: $(cat "$work/out" "$work/err")"
done <"$work/commands"
cmp -s ~/levels/demo.lvl ~/levels/copy.lvl || fail "pack did not give back demo.lvl"

# Every key token of the manual's script table is in --help, and each plays.
tokens=$(sed -n '/^## Options and tokens/,/^## /p' "$source/docs/headless.md" | grep '^  |' |
         grep -o '`[a-z0-9+:N…]*`' | tr -d '`' | grep -v '…')
[ "$(wc -w <<<"$tokens")" -ge 20 ] || fail "few tokens in the manual's table: $tokens"
words=$(brickyard-headless --help | sed -n '/^A script is tokens/,/^Key names/p' | tr -s ' ' '\n')
for token in $tokens; do
  grep -qx -- "$token" <<<"$words" || fail "brickyard-headless --help does not name $token"
done
for token in $(grep -v ':N$' <<<"$tokens") f10 shift+f10 byte:65 ext:59; do
  brickyard-headless -C ~/levels --keys "$token wait 1" >/dev/null 2>"$work/err" ||
    fail "the token $token does not play: $(cat "$work/err")"
done
if /usr/bin/python3 -c "import markdown" 2>/dev/null; then
  /usr/bin/python3 "$source/scripts/manual-html" --check 2>"$work/links" ||
    fail "the manual's links: $(grep -v 'not written yet' "$work/links")"
  # The HTML shows no Markdown as text.
  /usr/bin/python3 "$source/scripts/manual-html" "$work/manual" 2>/dev/null || fail "scripts/manual-html failed"
  python3 "$source/tests/support/markdown_left.py" "$work"/manual/*.html >"$work/left" ||
    fail "the HTML manual shows Markdown as text: $(cat "$work/left")"
else
  echo "skipped the manual's links: Python's markdown is missing (scripts/install-deps)"
fi
echo "manual examples: $(grep -c . "$work/commands") README commands as written, $(wc -w <<<"$tokens") script tokens in --help"
