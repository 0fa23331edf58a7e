#!/usr/bin/env bash
# Installs the Debian packages the build needs (as root), or prints the
# apt-get line to run (otherwise). --bench: also those of scripts/bench.sh.
set -euo pipefail
packages=(cmake make g++ binutils pkg-config libgtest-dev libgmock-dev
          libbenchmark-dev libx86emu-dev libpng-dev libcairo2-dev libpixman-1-dev
          clang libclang-rt-dev emscripten chromium nodejs dosbox)
# scripts/bench.sh also draws its plot.
if [ "${1:-}" = --bench ]; then packages+=(python3-matplotlib); fi
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The page's npm packages (web/package-lock.json) need npm, which some
# nodejs builds carry themselves.
command -v npm >/dev/null || missing+=(npm)
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq "${missing[@]}"
else
  echo "Missing packages. Run as root:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
