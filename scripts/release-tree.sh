#!/usr/bin/env bash
# Configures build/release for a script that builds a part of it: a tree
# already configured keeps its settings, a new one gets the tool and the
# image alone (preset demo). OPTIONS (-DT3100_BENCH=ON, ...) turn on what the
# caller needs besides. scripts/test.sh configures the whole (preset release).
set -euo pipefail
cd "$(dirname "$0")/.."
if [ -f build/release/CMakeCache.txt ]; then
  cmake -S . -B build/release "$@" >/dev/null
else
  cmake --preset demo "$@" >/dev/null
fi
