#!/usr/bin/env bash
# Builds everything and runs every test through ctest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/build.sh"
build="${QD_BUILD_DIR:-$root/build}"
# The tests read the program's English texts.
export LC_ALL=C LANGUAGE=
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
