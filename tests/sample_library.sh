#!/usr/bin/env bash
# The sample brick library in samples/ is what tools/make-sample-bricks draws today.
set -euo pipefail
build=$1 source=$2
out=$(mktemp -d "$build/sample-library.XXXXXX")
trap 'rm -rf "$out"' EXIT
"$build/make-sample-bricks" "$out"
status=0
for file in "$out"/*; do
  name=$(basename "$file")
  if ! cmp -s "$file" "$source/samples/$name"; then
    echo "samples/$name differs from what make-sample-bricks draws (run: $build/make-sample-bricks samples)"
    status=1
  fi
done
exit $status
