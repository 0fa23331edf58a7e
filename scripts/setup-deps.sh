#!/usr/bin/env bash
# Installs the Debian packages one use of the project needs (as root), or
# prints the apt-get line to run (otherwise), naming them either way:
#   setup-deps.sh demo    the t3100 tool and the image (scripts/demo.sh)
#   setup-deps.sh test    the whole build and every test (scripts/test.sh)
#   setup-deps.sh bench   the benchmarks and their plot (scripts/bench.sh)
#   setup-deps.sh web     the web page (scripts/web.sh)
# Each use has the demo's packages too; several may be named at once.
set -euo pipefail
# The compiler and assembler, CMake, the x86 CPU emulator with the
# disassembler of its 80286 mode, and the PNG writer.
demo=(cmake make g++ binutils libx86emu-dev libcapstone-dev libpng-dev)
# Benchmarks: Google Benchmark with cairo and pixman as peers; the plot.
bench=(pkg-config libbenchmark-dev libcairo2-dev libpixman-1-dev time python3-matplotlib)
# The web page: emscripten, and node for its npm packages.
web=(emscripten nodejs)
# Tests: GoogleTest, the fuzzers (clang with libFuzzer), the web page
# (emscripten, Chromium, node), DOSBox, the floppy image (mtools,
# dosfstools), the install test's pkg-config and the benchmarks' smoke run.
test=(pkg-config libgtest-dev libgmock-dev libbenchmark-dev libcairo2-dev libpixman-1-dev
      clang libclang-rt-dev emscripten chromium nodejs dosbox mtools dosfstools)

[ $# -gt 0 ] || { echo "usage: setup-deps.sh demo|test|bench|web ..." >&2; exit 2; }
packages=("${demo[@]}")
for use in "$@"; do
  case $use in
    demo) ;;
    test) packages+=("${test[@]}") ;;
    bench) packages+=("${bench[@]}") ;;
    web) packages+=("${web[@]}") ;;
    *) echo "setup-deps.sh: unknown use '$use' (demo, test, bench or web)" >&2; exit 2 ;;
  esac
done
missing=()
for p in "${packages[@]}"; do
  [[ " ${missing[*]} " == *" $p "* ]] && continue
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
# The page's npm packages (web/package-lock.json) need npm, which some
# nodejs builds carry themselves.
if [[ " $* " == *" test "* || " $* " == *" web "* ]] && ! command -v npm >/dev/null; then missing+=(npm); fi
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # apt-get adds what they depend on: say how many packages that makes.
  total=$(apt-get install -s "${missing[@]}" | grep -c '^Inst ' || true)
  echo "setup-deps.sh ($*): installing ${missing[*]} ($total packages with what they depend on)" >&2
  log=$(mktemp)
  apt-get install -y -qq "${missing[@]}" >"$log" 2>&1 || { cat "$log" >&2; rm -f "$log"; exit 1; }
  rm -f "$log"
else
  echo "setup-deps.sh ($*): missing packages. Run as root:" >&2
  echo "  apt-get install -y ${missing[*]}" >&2
  exit 1
fi
