#!/usr/bin/env bash
# Every fuzz target for a short while (FUZZ_SMOKE_SECONDS, default 3) after replaying its
# seeds and its minimised campaign corpus, in a clang build of its own (build/fuzz), so a
# regression on any input is caught at once.
# Arguments: the build folder, the source folder.
set -euo pipefail
source_dir=$2
exec "$source_dir/scripts/run-fuzz" "${FUZZ_SMOKE_SECONDS:-3}"
