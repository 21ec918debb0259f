#!/usr/bin/env bash
# The editor in the browser: builds the page with Emscripten (once with a library of
# awkward names, then as make web-dist ships it), and runs the page unpacked from the
# web-dist zip in headless Chromium against the headless host and the level tool on the
# same folder (hosts/web/tests/browser_test.mjs says what it checks), then the page in one
# file from the disk in Chromium and Firefox, and a disk folder in Chromium
# (hosts/web/tests/engines_test.mjs); where the page keeps work: an earlier version's
# folder, two tabs at once, a load over an unsaved level, Chromium killed
# (hosts/web/tests/storage_test.mjs); the pointer, touch, the panel's buttons and undo in both
# engines (hosts/web/tests/pointer_test.mjs).
#   tests/web_browser.sh BUILD_DIR SOURCE_DIR   (BUILD_DIR holds brickyard-headless and
#                                                brickyard-level)
set -euo pipefail
build=$(cd "$1" && pwd)
top=$(cd "$2" && pwd)
web=${BRICKYARD_WEB_BUILD:-$top/build/web-test}
skip() {
  echo "SKIPPED: $* (scripts/install-deps all installs it)"
  exit 77
}
command -v emcmake >/dev/null || skip "Emscripten (Debian package emscripten) is not installed"
chromium=$(command -v chromium || command -v chromium-browser || true)
[ -n "$chromium" ] || skip "Chromium (Debian package chromium) is not installed"
firefox=$(command -v firefox-esr || command -v firefox || true)
[ -n "$firefox" ] || skip "Firefox (Debian package firefox-esr) is not installed"
for tool in node npm python3; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not on PATH" >&2; exit 1; }
done
export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
fixtures=$top/tests/fixtures/png
work="$build/web_browser"
rm -rf "$work"
mkdir -p "$work"

# Run from make test, the build is a make of its own, not a part of the outer one.
env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
  make -C "$top" --no-print-directory web WEB_BUILD="$web" JOBS="${JOBS:-2}" >"$work/build.log" 2>&1 ||
  { cat "$work/build.log" >&2; exit 1; }
(cd "$top/hosts/web/tests" && npm ci --no-audit --no-fund --prefer-offline --loglevel=error)
configure() { cmake -S "$top" -B "$web" -DWEB_LIBRARY="$1" >>"$work/build.log" 2>&1; }
build_web() { cmake --build "$web" -j "${JOBS:-2}" "$@" >>"$work/build.log" 2>&1; }

# A library whose names CMake lists cannot carry builds, and the page lists every name.
names="$work/names"
mkdir -p "$names"
for name in 'semi;colon.bmp' 'two words.bmp' 'été.bmp'; do cp "$top/samples/red.bmp" "$names/$name"; done
status=0
configure "$names" && build_web || status=$?
if [ "$status" -eq 0 ]; then
  node "$top/hosts/web/tests/browser_test.mjs" --web "$web" --chromium "$chromium" \
    --names 'semi;colon.bmp|two words.bmp|été.bmp' || status=$?
fi
configure "$top/samples" && build_web --target web-dist || { cat "$work/build.log" >&2; exit 1; }
[ "$status" -eq 0 ] || { echo "FAIL: the page with the library of awkward names (log: $work/build.log)" >&2; exit 1; }

# The page as web-dist ships it.
zips=("$web"/brickyard-web-*.zip)
[ ${#zips[@]} -eq 1 ] && [ -f "${zips[0]}" ] || { echo "FAIL: web-dist made no single zip: ${zips[*]}" >&2; exit 1; }
mkdir -p "$work/site"
(cd "$work/site" && cmake -E tar xf "${zips[0]}")
site=("$work"/site/brickyard-web-*)
[ -f "${site[0]}/index.html" ] && [ -f "${site[0]}/sw.js" ] ||
  { echo "FAIL: ${zips[0]} holds no page in a brickyard-web-VERSION folder" >&2; exit 1; }
singles=()
for file in "$web"/brickyard-*.html; do
  [ "$file" = "$web/brickyard-single.html" ] || singles+=("$file")
done
[ ${#singles[@]} -eq 1 ] && [ -f "${singles[0]}" ] ||
  { echo "FAIL: web-dist made no single brickyard-VERSION.html: ${singles[*]}" >&2; exit 1; }
# The page in one file cannot reach the manual's folder: it says where the manual is instead.
if grep -q 'href="manual/' "${singles[0]}" || ! grep -q 'The manual comes with' "${singles[0]}"; then
  echo "FAIL: ${singles[0]} links the manual's folder, or does not say where the manual is" >&2; exit 1
fi
# The page in one file loads nothing of its own; it is tried from a folder of its own.
mkdir -p "$work/download"
cp "${singles[0]}" "$work/download/"

# The library the test adds: two BMP bricks, a tall one the samples have, a PNG brick
# with transparency, a Bricks.lst naming them, and bricks of awkward names it does not.
# The folder it makes: the samples with these, the PNG as the independent conversion
# makes it.
library="$work/library" folder="$work/folder"
mkdir -p "$library" "$folder"
cp "$fixtures/expected/grey-8.bmp" "$fixtures/expected/palette-4.bmp" "$fixtures/rgba-8.png" \
   "$top/samples/pillar.bmp" "$library/"
printf 'rgba-8.bmp\r\ngrey-8.bmp\r\npillar.bmp\r\npalette-4.bmp\r\n' >"$library/Bricks.lst"
for name in 'semi;colon.bmp' 'two words.bmp' 'été.bmp'; do cp "$top/samples/red.bmp" "$library/$name"; done
mkdir -p "$work/samples"
for file in "$top"/samples/*; do
  case "$file" in *.keys | *.txt) ;; *) cp "$file" "$folder/" && cp "$file" "$work/samples/" ;; esac
done
cp "$library"/*.bmp "$library/Bricks.lst" "$fixtures/expected/rgba-8.bmp" "$folder/"

# The headless host runs the same keys in a copy of that folder; the level tool checks it.
hl="$work/headless"
cp -R "$folder" "$hl"
headless=("$build/brickyard-headless" -C "$hl")
"${headless[@]}" --keys 'right down plus space right plus space down down space left plus space up
                        shift+f1 "web1.lvl" enter shot saved.png
                        shift+f1 "nosuch/x.lvl" enter shot savefail.png' >/dev/null
"${headless[@]}" --keys 'shift+f2 "web1.lvl" enter shot loaded.png' >/dev/null
# The same session on the shipped samples, as the page in one file starts.
cp -R "$work/samples" "$work/headless-samples"
"$build/brickyard-headless" -C "$work/headless-samples" --keys 'right down plus space right plus space
  down down space left plus space up shift+f1 "web1.lvl" enter shot saved-samples.png' >/dev/null
"$build/brickyard-headless" -C "$work/headless-samples" \
  --keys 'shift+f2 "web1.lvl" enter shot loaded-samples.png' >/dev/null
mv "$work"/headless-samples/{saved,loaded}-samples.png "$hl/"
for file in saved.png savefail.png loaded.png web1.lvl saved-samples.png loaded-samples.png; do
  [ -f "$hl/$file" ] || { echo "FAIL: the headless host made no $file" >&2; exit 1; }
  mv "$hl/$file" "$work/"
done
(cd "$folder" && "$build/brickyard-level" check >"$work/check.txt") || [ $? -eq 1 ]
# The panel's pictures as the level tool draws them on that folder: its bricks in a row (codes
# 1 to 4 at the top left) and the level the session saves.
{ printf '\001\002\003\004'; head -c 636 /dev/zero; } >"$work/row.lvl"
"$build/brickyard-level" render --quiet -C "$folder" -o "$work/row.png" "$work/row.lvl"
"$build/brickyard-level" render --quiet -C "$folder" -o "$work/web1-render.png" "$work/web1.lvl"

node "$top/hosts/web/tests/browser_test.mjs" --web "${site[0]}" --chromium "$chromium" \
  --expected "$work" --fixtures "$fixtures" --shot "$work/page.png"

# Two engines: the page in one file from the disk, PNG bricks, the disk folder.
node "$top/hosts/web/tests/engines_test.mjs" --single "$work/download/$(basename "${singles[0]}")" \
  --site "${site[0]}" --chromium "$chromium" --firefox "$firefox" --expected "$work" --fixtures "$fixtures"

# Where the page keeps work: the folder stored file by file, two tabs, the browser killed.
node "$top/hosts/web/tests/storage_test.mjs" --web "${site[0]}" --chromium "$chromium"

# The pointer, the key bar, the panel's buttons and undo, each typed as keys: a phone and a
# mouse in Chromium, the mouse in Firefox, against the headless host playing the same keys.
node "$top/hosts/web/tests/pointer_test.mjs" --site "${site[0]}" --chromium "$chromium" --firefox "$firefox" \
  --headless "$build/brickyard-headless" --samples "$work/samples"
