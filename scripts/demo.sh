#!/usr/bin/env bash
# Builds the t3100 tool and the image and renders the demo picture to
# build/demo.png, installing only what that needs (scripts/setup-deps.sh
# demo) and building only those targets.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh demo
bash scripts/release-tree.sh
cmake --build build/release -j "$(nproc)" --target t3100
build/release/t3100 demo --png build/demo.png --scale 2
echo "wrote build/demo.png; the tool is build/release/t3100"
