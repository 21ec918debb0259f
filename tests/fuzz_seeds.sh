#!/usr/bin/env bash
# The committed seed corpora are exactly what our seed maker writes.
# Arguments: the build folder, the source folder.
set -euo pipefail
build_dir=$1
source_dir=$2
fresh=$(mktemp -d "$build_dir/fuzz-seeds.XXXXXX")
trap 'rm -rf "$fresh"' EXIT
"$build_dir/fuzz/brickyard-fuzz-seeds" "$fresh"
# tests/fuzz-seeds/corpus holds what the campaigns found, which the seed maker does not write.
if ! diff -r -x corpus "$fresh" "$source_dir/tests/fuzz-seeds"; then
  echo "tests/fuzz-seeds differs from brickyard-fuzz-seeds' output;" \
       "regenerate: build/asan/fuzz/brickyard-fuzz-seeds tests/fuzz-seeds" >&2
  exit 1
fi
