#!/usr/bin/env bash
# The editor in the browser: builds the page with Emscripten, runs a session on it in
# headless Chromium, and checks it against the headless host's run of the same keys.
#   tests/web_browser.sh BUILD_DIR SOURCE_DIR   (BUILD_DIR holds brickyard-headless)
set -euo pipefail
build=$(cd "$1" && pwd)
top=$(cd "$2" && pwd)
web=${BRICKYARD_WEB_BUILD:-$top/build/web}
skip() {
  echo "SKIPPED: $* (scripts/install-deps all installs it)"
  exit 77
}
command -v emcmake >/dev/null || skip "Emscripten (Debian package emscripten) is not installed"
chromium=$(command -v chromium || command -v chromium-browser || true)
[ -n "$chromium" ] || skip "Chromium (Debian package chromium) is not installed"
for tool in node npm; do
  command -v "$tool" >/dev/null || { echo "FAIL: $tool is not on PATH" >&2; exit 1; }
done

# Run from make test, the build is a make of its own, not a part of the outer one.
env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
  make -C "$top" --no-print-directory web WEB_BUILD="$web" JOBS="${JOBS:-2}"
(cd "$top/hosts/web/tests" && npm ci --no-audit --no-fund --prefer-offline --loglevel=error)

# The headless host runs the same keys in a copy of the library the page was built with.
library=$(sed -n 's/^WEB_LIBRARY:[A-Z]*=//p' "$web/CMakeCache.txt")
work="$build/web_browser"
rm -rf "$work"
mkdir -p "$work"
if [ -d "$library" ]; then cp -R "$library"/. "$work"/; fi
for i in $(seq 80); do printf '\001\000\000\002\000\003\000\004'; done >"$work/upload.lvl"

headless=("$build/brickyard-headless" -C "$work")
"${headless[@]}" --keys 'right down plus space right plus space down down space left plus space up
                        shift+f1 "web1.lvl" enter shot saved.png' >/dev/null
"${headless[@]}" --keys 'shift+f2 "web1.lvl" enter shot loaded.png
                        shift+f2 "upload.lvl" enter shot uploaded.png' >/dev/null
for file in saved.png loaded.png uploaded.png web1.lvl; do
  [ -f "$work/$file" ] || { echo "FAIL: the headless host made no $file" >&2; exit 1; }
done

node "$top/hosts/web/tests/browser_test.mjs" --web "$web" --chromium "$chromium" --expected "$work"
