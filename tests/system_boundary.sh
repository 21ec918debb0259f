#!/usr/bin/env bash
# The system reaches the PC only through platform/pc_services.h: no file of src/ outside
# the virtual PC includes the virtual PC's own headers, SDL, Emscripten or a host header.
set -u
source_dir=$2
cd "$source_dir" || exit 1
hits=$(grep -rnE '#include *[<"](platform/pc/|SDL|emscripten|hosts/|png_file|pc_keys|script\.h)' \
  src --include='*.cpp' --include='*.h' --include='*.inc' | grep -v '^src/platform/pc/')
if [ -n "$hits" ]; then
  echo "the system includes what it must not:"
  echo "$hits"
  exit 1
fi
echo "1 passed, 0 failed"
