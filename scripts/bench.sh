#!/usr/bin/env bash
# Builds the release tree and runs the whole benchmark suite in one run:
# every drawing family natively against cairo, pixman and the minimal
# reference, the calls through the emulated CPU, and the scenes on both
# builds. Extra arguments go to t3100_bench (for example
# --benchmark_filter=FillRect). A full run, without extra arguments, writes
# its summary with the machine, date and command into bench/README.md.
# T3100_BENCH_BUILD=DIR builds a Release tree in DIR instead of the release
# preset's build/release.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
if [ -n "${T3100_BENCH_BUILD:-}" ]; then
  build=$T3100_BENCH_BUILD
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j "$(nproc)" --target t3100_bench
else
  build=build/release
  cmake --preset release >/dev/null
  cmake --build --preset release -j "$(nproc)" --target t3100_bench
fi
summary=$build/bench-summary.md
# Three repetitions; the summary keeps the fastest of each, the least
# disturbed by other work on the machine.
"$build"/bench/t3100_bench --benchmark_repetitions=3 --benchmark_min_time=0.2 \
  --t3100_summary="$summary" "$@"
[ $# -eq 0 ] || exit 0

block=$build/bench-figures.md
{
  echo "Machine: $(lscpu | sed -n 's/^Model name: *//p' | head -1), $(nproc) CPUs, $(uname -sr);" \
       "$(g++ --version | head -1); cairo $(pkg-config --modversion cairo)," \
       "pixman $(pkg-config --modversion pixman-1)," \
       "libx86emu $(dpkg-query -W -f='${Version}' libx86emu-dev 2>/dev/null || echo '?');" \
       "load average when the run ended: $(cut -d' ' -f1-3 /proc/loadavg)."
  echo "Date: $(date -u +%Y-%m-%d). Command: \`bash scripts/bench.sh\`" \
       "(t3100_bench --benchmark_repetitions=3 --benchmark_min_time=0.2, the fastest repetition of each)."
  echo
  sed 's/^## /### /' "$summary"
} >"$block"
awk -v block="$block" '
  /<!-- figures:begin -->/ { print; while ((getline line < block) > 0) print line; skip = 1; next }
  /<!-- figures:end -->/ { skip = 0 }
  !skip { print }
' bench/README.md >bench/README.md.new
mv bench/README.md.new bench/README.md
echo "figures written to bench/README.md"
