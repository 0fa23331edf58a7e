#!/usr/bin/env bash
# Builds the page into build/web and serves it on 127.0.0.1 (port 8080, or
# PORT). --build-only stops after building (the browser tests use it).
#   T3100_HOST_BUILD  host build whose generated/ holds the image's layout
#                     (default build/release, configured and built here)
#   T3100_WEB_OUT     where the page goes (default build/web)
#   T3100_WASM_BUILD  the emscripten build directory (default build/wasm)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
serve=1
[ "${1:-}" = "--build-only" ] && serve=0

host_build=${T3100_HOST_BUILD:-}
if [ -z "$host_build" ]; then
  bash scripts/setup-deps.sh web
  bash scripts/release-tree.sh
  cmake --build build/release --target t3100_image t3100_operations_files -j "$(nproc)" >/dev/null
  host_build=$root/build/release
fi
out=${T3100_WEB_OUT:-$root/build/web}
wasm=${T3100_WASM_BUILD:-$root/build/wasm}

bash scripts/npm-ci.sh web

# Emscripten's optimizer needs Debian's acorn and Debian's python.
export NODE_PATH=/usr/share/nodejs EMSDK_PYTHON=/usr/bin/python3
emcmake cmake -S web -B "$wasm" -DCMAKE_BUILD_TYPE=Release \
  -DT3100_GENERATED_DIR="$host_build/generated" >/dev/null
cmake --build "$wasm" -j "$(nproc)" >/dev/null

mkdir -p "$out.new"
cp web/index.html web/style.css "$wasm/t3100.js" "$wasm/t3100.wasm" "$host_build/generated/operations.json" "$out.new/"
# The page's modules and the editor library, one file; the driver's loader
# stays beside it.
web/node_modules/.bin/esbuild web/src/main.js --bundle --format=esm --minify --log-level=warning \
  --external:./t3100.js --outfile="$out.new/page.js"
cp web/node_modules/pako/dist/pako_deflate.min.js "$out.new/"
python3 web/examples_index.py examples "$out.new/examples.json"
rm -rf "$out" && mv "$out.new" "$out"

if [ "$serve" = 1 ]; then
  port=${PORT:-8080}
  echo "serving $out at http://127.0.0.1:$port/"
  exec /usr/bin/python3 -m http.server "$port" --bind 127.0.0.1 --directory "$out"
fi
