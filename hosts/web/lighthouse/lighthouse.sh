#!/usr/bin/env bash
# Lighthouse's scores of the built page as make serve-web serves it (serve.py), desktop and
# mobile, with the system's Chromium; the reports in DIR/lighthouse-*.json. Not a part of
# make test (it takes a minute).
#   hosts/web/lighthouse/lighthouse.sh [WEB_BUILD]   (default build/web)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
web=$(cd "${1:-$here/../../../build/web}" && pwd)
chromium=$(command -v chromium || command -v chromium-browser)
npm ci --prefix "$here" --no-audit --no-fund --prefer-offline --loglevel=error >/dev/null
port=$((20000 + RANDOM % 20000))
BRICKYARD_SERVE_QUIET=1 python3 "$here/../serve.py" "$port" "$web" &
server=$!
trap 'kill "$server" 2>/dev/null' EXIT
for _ in $(seq 50); do
  python3 -c "import urllib.request; urllib.request.urlopen('http://127.0.0.1:$port/')" 2>/dev/null && break
  sleep 0.1
done
for form in desktop mobile; do
  preset=()
  [ "$form" = desktop ] && preset=(--preset=desktop)
  CHROME_PATH=$chromium "$here/node_modules/.bin/lighthouse" "http://127.0.0.1:$port/" "${preset[@]}" \
    --chrome-flags="--headless=new --no-sandbox --disable-gpu" --quiet --output=json \
    --output-path="$web/lighthouse-$form.json" \
    --only-categories=performance,accessibility,best-practices,seo
  node -e '
    const report = require(process.argv[1]);
    const scores = Object.values(report.categories).map((c) => `${c.title} ${Math.round(c.score * 100)}`);
    const audits = report.audits;
    console.log(`${process.argv[2]}: ${scores.join(", ")}; CLS ${audits["cumulative-layout-shift"].displayValue}, ` +
                `LCP ${audits["largest-contentful-paint"].displayValue}, TBT ${audits["total-blocking-time"].displayValue}`);
  ' "$web/lighthouse-$form.json" "$form"
done
