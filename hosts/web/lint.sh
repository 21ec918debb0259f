#!/usr/bin/env bash
# The page's and the browser tests' checks: ESLint, Prettier (check mode) and tsc's type
# check of the JavaScript, with the versions hosts/web/package-lock.json pins (the tests'
# own lockfile pins what their scripts import, which tsc reads).
#   hosts/web/lint.sh        (from anywhere; npm ci takes the packages from npm's cache
#                             when they are there)
set -euo pipefail
web=$(cd "$(dirname "$0")" && pwd)
for dir in "$web" "$web/tests"; do
  npm ci --prefix "$dir" --no-audit --no-fund --prefer-offline --loglevel=error >/dev/null
done
cd "$web"
npm run --silent lint
