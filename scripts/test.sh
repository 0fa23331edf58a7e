#!/usr/bin/env bash
# Builds everything and runs every test: the release build, then the
# sanitizer build (AddressSanitizer and UndefinedBehaviorSanitizer).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh test
jobs=$(nproc)
# A bounded run of each fuzzer (preset fuzz) with fixed seeds and a fixed
# number of inputs, never a random seed; a failure saves its input for
# replay. Random seeds are for long runs of scripts/fuzz.sh.
FUZZ_SEEDS="1 2" FUZZ_RUNS=4000 bash scripts/fuzz.sh call_sequence
FUZZ_SEEDS="1 2" FUZZ_RUNS=20000 bash scripts/fuzz.sh mz_loader script_parser
for preset in release sanitize; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs" --no-tests=error
done
