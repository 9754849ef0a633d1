#!/usr/bin/env bash
# Builds Plumtide and runs every test: once plain, once under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the concurrency tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
# configure_and_build DIR SANITIZERS TARGET [cmake options…]
configure_and_build() {
  local dir=$1 sanitize=$2 target=$3; shift 3
  cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUMTIDE_SANITIZE="$sanitize" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" --target "$target"
}

echo "== plain build"
configure_and_build build/test-plain "" all
ctest --test-dir build/test-plain --output-on-failure -j "$jobs" --timeout 300

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
configure_and_build build/test-asan "address,undefined" all -DPLUMTIDE_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/test-asan --output-on-failure -j "$jobs" --timeout 600

echo "== ThreadSanitizer (concurrency tests)"
configure_and_build build/test-tsan "thread" concurrency_tests -DPLUMTIDE_BUILD_BENCH=OFF
# TSan's shadow memory needs the fixed layout that ASLR with many random bits breaks.
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp" \
  setarch "$(uname -m)" -R ctest --test-dir build/test-tsan -L concurrency --output-on-failure -j "$jobs" --timeout 600

echo "== all tests passed"
