#!/usr/bin/env bash
# Builds everything with AddressSanitizer and UndefinedBehaviorSanitizer into ./build-sanitize
# and runs the whole test suite there (headless). Any finding fails its test. A debug build
# (-O1), so that Qt's own checks (Q_ASSERT in its containers) run too.
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps.sh sanitize

# Findings stop the process with an error. LeakSanitizer stays on, without suppressions: the
# tests free what they make (Qt's own caches included, once QApplication ends), so a leak report
# is a real leak.
export ASAN_OPTIONS="halt_on_error=1:abort_on_error=0:detect_leaks=1:detect_stack_use_after_return=1:strict_string_checks=1:check_initialization_order=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"

cmake -S . -B build-sanitize -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" -DKX_SANITIZE=ON \
  -DKX_BUILD_BENCH=OFF >/dev/null
cmake --build build-sanitize --parallel "${KX_JOBS:-$(nproc)}"

export QT_QPA_PLATFORM=offscreen
cd build-sanitize
ctest --output-on-failure --parallel "${KX_JOBS:-$(nproc)}" "$@"
