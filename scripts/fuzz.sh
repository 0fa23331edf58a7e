#!/usr/bin/env bash
# Builds the fuzz targets (preset `fuzz`: clang, libFuzzer, AddressSanitizer
# and UndefinedBehaviorSanitizer) and runs a bounded smoke run of each: first
# with a fixed seed, then with a random one that is printed, both from the
# seed corpus in fuzz/corpus/<target> (copied, so the tree is not written).
#
#   scripts/fuzz.sh                 smoke run, FUZZ_SECONDS (default 45) per target
#   FUZZ_SECONDS=600 FUZZ_JOBS=12 scripts/fuzz.sh call_sequence
#
# A failure prints the target, the seed, the fuzzer's report (for the call
# sequences: the steps as a regression-table entry) and the saved input.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-45}
jobs=${FUZZ_JOBS:-1}
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=(call_sequence mz_loader script_parser)

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fixed_seed=1
random_seed=$(( (RANDOM << 15 | RANDOM) + 1 ))
status=0
for t in "${targets[@]}"; do
  corpus="$work/$t"
  mkdir -p "$corpus"
  cp fuzz/corpus/"$t"/* "$corpus"/
  for seed in $fixed_seed $random_seed; do
    # Half the time with each seed; the fixed-seed run repeats exactly.
    run_seconds=$(( seconds / 2 > 0 ? seconds / 2 : 1 ))
    log="$work/$t-$seed.log"
    artifacts="$work/artifacts-$t-$seed"
    mkdir -p "$artifacts"
    echo "fuzz $t: seed $seed, ${run_seconds} s, $jobs job(s)"
    if ! (cd "$artifacts" && "$OLDPWD/build/fuzz/fuzz/fuzz_$t" -seed="$seed" -max_total_time="$run_seconds" \
            -timeout=60 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$artifacts/" \
            $( [ "$jobs" -gt 1 ] && echo "-jobs=$jobs -workers=$jobs" ) \
            "$corpus" >"$log" 2>&1); then
      echo "FAILED: fuzz $t with -seed=$seed" >&2
      { cat "$log" "$artifacts"/fuzz-*.log 2>/dev/null || true; } | grep -v '^#[0-9]' | tail -80 >&2 || true
      for a in "$artifacts"/crash-* "$artifacts"/timeout-* "$artifacts"/oom-*; do
        [ -e "$a" ] || continue
        mkdir -p build/fuzz/failures && cp "$a" build/fuzz/failures/
        echo "input saved as build/fuzz/failures/$(basename "$a"); rerun with: build/fuzz/fuzz/fuzz_$t build/fuzz/failures/$(basename "$a")" >&2
      done
      status=1
    else
      grep -h -E "^stat::number_of_executed_units|calls in .* inputs|deepest host stack" "$log" "$artifacts"/fuzz-*.log 2>/dev/null \
        | sed "s/^/  /" || true
    fi
  done
done
exit $status
