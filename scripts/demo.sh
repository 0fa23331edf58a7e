#!/usr/bin/env bash
# Builds the project and renders the demo picture to build/demo.png.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)"
build/release/t3100 demo --png build/demo.png --scale 2
echo "wrote build/demo.png"
