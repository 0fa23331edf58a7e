#!/usr/bin/env bash
# Builds the fuzz targets (preset `fuzz`: clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs each from its seed corpus in
# fuzz/corpus/<target> (copied, so the tree is not written), once per seed:
# by default a fixed seed, then a random one, printed so that a finding can
# be replayed.
#
#   scripts/fuzz.sh                 FUZZ_SECONDS (default 45) per target, shared by the seeds
#   FUZZ_SECONDS=600 FUZZ_JOBS=12 scripts/fuzz.sh call_sequence
#   FUZZ_SEEDS="1 2" FUZZ_RUNS=4000 scripts/fuzz.sh call_sequence
#                                   the test command's run: fixed seeds and a fixed
#                                   number of inputs per seed (libFuzzer's mutations
#                                   follow coverage, so two runs may still differ a little)
#   FUZZ_PRESET=fuzz-fast FUZZ_SECONDS=900 FUZZ_JOBS=12 scripts/fuzz.sh call_sequence
#                                   the same targets without AddressSanitizer and
#                                   UndefinedBehaviorSanitizer: about three times the
#                                   calls a second, for the long lockstep runs (every
#                                   check of the lockstep stays; only the native build's
#                                   sanitizer reports are lost)
#
# A failure prints the target, the seed, the fuzzer's report (for the call
# sequences: the steps as a regression-table entry) and the saved input.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-45}
jobs=${FUZZ_JOBS:-1}
preset=${FUZZ_PRESET:-fuzz}
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(call_sequence mz_loader script_parser)

cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset" -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
seeds=${FUZZ_SEEDS:-"1 $(( (RANDOM << 15 | RANDOM) + 1 ))"}
runs=${FUZZ_RUNS:-}
status=0
for t in "${targets[@]}"; do
  corpus="$work/$t"
  mkdir -p "$corpus"
  cp fuzz/corpus/"$t"/* "$corpus"/
  seed_count=$(wc -w <<<"$seeds")
  for seed in $seeds; do
    if [ -n "$runs" ]; then
      bound="-runs=$runs"
      echo "fuzz $t: seed $seed, $runs inputs, $jobs job(s)"
    else
      # The time shared by the seeds.
      run_seconds=$(( seconds / seed_count > 0 ? seconds / seed_count : 1 ))
      bound="-max_total_time=$run_seconds"
      echo "fuzz $t: seed $seed, ${run_seconds} s, $jobs job(s)"
    fi
    log="$work/$t-$seed.log"
    artifacts="$work/artifacts-$t-$seed"
    mkdir -p "$artifacts"
    if ! (cd "$artifacts" && "$OLDPWD/build/$preset/fuzz/fuzz_$t" -seed="$seed" "$bound" \
            -timeout=60 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$artifacts/" \
            $( [ "$jobs" -gt 1 ] && echo "-jobs=$jobs -workers=$jobs" ) \
            "$corpus" >"$log" 2>&1); then
      echo "FAILED: fuzz $t with -seed=$seed" >&2
      { cat "$log" "$artifacts"/fuzz-*.log 2>/dev/null || true; } | grep -v '^#[0-9]' | tail -80 >&2 || true
      for a in "$artifacts"/crash-* "$artifacts"/timeout-* "$artifacts"/oom-*; do
        [ -e "$a" ] || continue
        mkdir -p build/fuzz/failures && cp "$a" build/fuzz/failures/
        echo "input saved as build/fuzz/failures/$(basename "$a"); rerun with: build/$preset/fuzz/fuzz_$t build/fuzz/failures/$(basename "$a")" >&2
      done
      status=1
    else
      grep -h -E "^stat::number_of_executed_units|calls in .* inputs|deepest host stack" "$log" "$artifacts"/fuzz-*.log 2>/dev/null \
        | sed "s/^/  /" || true
    fi
  done
done
exit $status
