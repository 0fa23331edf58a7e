#!/usr/bin/env bash
# Builds the release tree and runs the whole benchmark suite in one run:
# every drawing family natively against cairo, pixman and the minimal
# reference, the calls through the emulated CPU, and the scenes on both
# builds, and the tool's own cost per script line. Extra arguments go to
# t3100_bench (for example --benchmark_filter=FillRect). A full run, without
# extra arguments, also times the tool and a cairo program drawing the same
# 100,000 lines as whole processes, counts T3100.DRV's 80286 clocks figure by
# figure against each figure's limit (t3100_clocks), and writes its figures with the machine,
# date and command to BUILD/bench-figures.md and their plot to
# BUILD/bench-figures.png (BUILD is build/release); --update (a full run)
# also puts them into bench/README.md and bench/figures.png.
# T3100_BENCH_BUILD=DIR builds a Release tree in DIR instead of the release
# preset's build/release. The packages it installs are named by
# scripts/setup-deps.sh bench (matplotlib for the plot among them).
set -euo pipefail
cd "$(dirname "$0")/.."
update=0
if [ "${1:-}" = --update ]; then
  update=1
  shift
  [ $# -eq 0 ] || { echo "bench.sh: --update is a full run, without arguments for t3100_bench" >&2; exit 2; }
fi
bash scripts/setup-deps.sh bench
targets=(t3100_bench t3100_clocks t3100 write_script cairo_lines)
if [ -n "${T3100_BENCH_BUILD:-}" ]; then
  build=$T3100_BENCH_BUILD
  cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DT3100_TESTS=OFF -DT3100_FLOPPY=OFF >/dev/null
  cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
else
  build=build/release
  bash scripts/release-tree.sh -DT3100_BENCH=ON
  cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"
fi
summary=$build/bench-summary.md
table=$build/bench-figures.csv
# Three repetitions; the summary keeps the fastest of each, the least
# disturbed by other work on the machine.
"$build"/bench/t3100_bench --benchmark_repetitions=3 --benchmark_min_time=0.2 \
  --t3100_summary="$summary" --t3100_figures="$table" "$@"
[ $# -eq 0 ] || exit 0

# Whole processes, CPU time (user + system), the fastest of three runs.
work=$build/bench-process
mkdir -p "$work"
"$build"/bench/write_script drawline 100000 "$work/lines.t3100"
"$build"/bench/write_script moveto 1000000 "$work/moves.t3100"
cpuSeconds() {
  local best="" t
  for _ in 1 2 3; do
    /usr/bin/time -f '%U %S' -o "$work/time.txt" "$@" >/dev/null 2>&1
    t=$(awk '{ print $1 + $2 }' "$work/time.txt")
    if [ -z "$best" ] || awk -v a="$t" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$t; fi
  done
  echo "$best"
}
# The pictures first, outside the timing: cairo's is checked against the driver's.
"$build"/t3100 run --native "$work/lines.t3100" --pbm "$work/driver.pbm" >/dev/null
"$build"/bench/cairo_lines "$work/lines.t3100" "$work/cairo.pbm" "$work/driver.pbm"
toolLines=$(cpuSeconds "$build"/t3100 run --native "$work/lines.t3100" --pbm "$work/driver.pbm")
cairoLines=$(cpuSeconds "$build"/bench/cairo_lines "$work/lines.t3100" "$work/cairo.pbm")
toolMoves=$(cpuSeconds "$build"/t3100 run --native "$work/moves.t3100" --pbm "$work/moves.pbm")
process=$build/bench-process.md
awk -v tool="$toolLines" -v cairo="$cairoLines" -v moves="$toolMoves" 'BEGIN {
  ratio = cairo / tool
  print "## The tool and cairo, whole process (CPU time, user + system, fastest of three)\n"
  print "| process | script | CPU time |"
  print "|---|---|---:|"
  printf "| t3100 run --native --pbm | 100,000 random DrawLine | %.3f s |\n", tool
  printf "| cairo_lines (the same lines on an A1 surface, PBM) | the same script | %.3f s |\n", cairo
  printf "| t3100 run --native --pbm | 1,000,000 MoveTo | %.3f s |\n\n", moves
  printf "- %s: the 100,000-line picture %.1f times faster than the cairo program (at least 10)\n", (ratio >= 10 ? "met" : "MISSED"), ratio
  printf "- %s: the million-line MoveTo script in %.3f s, whole process (under 0.5 s)\n", (moves < 0.5 ? "met" : "MISSED"), moves
}' >"$process"
# The image in 80286 clocks against each figure's limit (counted, not timed).
clocks=$build/bench-clocks.md
clocksTable=$build/bench-clocks.csv
"$build"/bench/t3100_clocks --csv "$clocksTable" >"$clocks"
plot=$build/bench-figures.png
/usr/bin/python3 bench/plot_figures.py "$table" "$plot" "$clocksTable"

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
  echo
  sed 's/^## /### /' "$process"
  echo
  echo "### T3100.DRV on the emulated 80286 (clocks, t3100_clocks)"
  echo
  cat "$clocks"
} >"$block"
echo "figures written to $block, the plot to $plot"
[ "$update" = 1 ] || exit 0
awk -v block="$block" '
  /<!-- figures:begin -->/ { print; while ((getline line < block) > 0) print line; skip = 1; next }
  /<!-- figures:end -->/ { skip = 0 }
  !skip { print }
' bench/README.md >bench/README.md.new
mv bench/README.md.new bench/README.md
cp "$plot" bench/figures.png
echo "and into bench/README.md and bench/figures.png"
