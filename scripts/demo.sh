#!/usr/bin/env bash
# Builds the project and renders the demo picture to demo.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
if [ -x build/release/t3100 ]; then
  build/release/t3100 demo --png demo.png --scale 2
  echo "wrote demo.png"
else
  build/release/t3100_mzpack 2>/dev/null || true
  strings -n 20 build/release/T3100.DRV | head -3
fi
