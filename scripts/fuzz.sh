#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into ./build-fuzz and runs each for a fixed time
# (KX_FUZZ_SECONDS, 25 s by default) from its seed corpus in tests/fuzz/corpus/<target>/.
# The runs work on a copy of each corpus, so the repository does not grow; an input that
# fails a target is kept in build-fuzz/findings/ and fails the script.
# Usage: scripts/fuzz.sh [target ...]   (the names after fuzz_, all targets by default)
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh fuzz

SECONDS_EACH="${KX_FUZZ_SECONDS:-25}"
BUILD=build-fuzz
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DCMAKE_CXX_COMPILER=clang++ -DKX_FUZZ=ON -DKX_BUILD_TESTS=OFF -DKX_BUILD_BENCH=OFF >/dev/null
cmake --build "$BUILD" --target kx_fuzz --parallel "${KX_JOBS:-$(nproc)}"

# The targets write their input files into a scratch folder (in memory where it can).
base=/tmp
if [ -w /dev/shm ]; then base=/dev/shm; fi
scratch=$(mktemp -d "$base/kx-fuzz-XXXXXX")
trap 'rm -rf "$scratch"' EXIT
export TMPDIR="$scratch"
export ASAN_OPTIONS="halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
export QT_QPA_PLATFORM=offscreen

targets=("$@")
if ((${#targets[@]} == 0)); then
  for dir in tests/fuzz/corpus/*/; do targets+=("$(basename "$dir")"); done
fi

mkdir -p "$BUILD/findings" "$BUILD/logs"
failed=()
for t in "${targets[@]}"; do
  corpus="$BUILD/corpus/$t"
  rm -rf "$corpus"
  mkdir -p "$corpus"
  cp tests/fuzz/corpus/"$t"/* "$corpus"/
  # The inputs may be as long as the largest seed, and never shorter than 4 KiB.
  largest=$(find "$corpus" -type f -printf '%s\n' | sort -n | tail -1)
  maxlen=$((largest > 4096 ? largest : 4096))
  log="$BUILD/logs/$t.log"
  echo "== fuzz_$t: ${SECONDS_EACH} s"
  if "$BUILD/fuzz/fuzz_$t" -max_total_time="$SECONDS_EACH" -max_len="$maxlen" \
    -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$BUILD/findings/$t-" \
    -print_final_stats=1 "$corpus" >"$log" 2>&1; then
    grep -E '^stat::number_of_executed_units' "$log" || true
  else
    failed+=("$t")
    tail -n 60 "$log"
  fi
done

if ((${#failed[@]})); then
  echo "Fuzz targets with findings: ${failed[*]} (inputs in $BUILD/findings/, logs in $BUILD/logs/)"
  exit 1
fi
echo "All fuzz targets ran clean: ${targets[*]}"
