#!/usr/bin/env bash
# Builds Plumtide and runs every test: once plain, once under AddressSanitizer and
# UndefinedBehaviorSanitizer, and the concurrency tests under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

jobs=$(nproc)
started=$SECONDS
# Line tables are enough for the sanitizers' and the debugger's stack traces, and build far faster
# than full debug information; the sanitizer builds optimise as the sanitizers advise (-O1).
plain_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O2 -g1 -DNDEBUG")
sanitizer_flags=(-DCMAKE_BUILD_TYPE=RelWithDebInfo "-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1")
# configure_and_build DIR SANITIZERS TARGET [cmake options…]
configure_and_build() {
  local dir=$1 sanitize=$2 target=$3; shift 3
  cmake -S . -B "$dir" -G Ninja -DPLUMTIDE_SANITIZE="$sanitize" "$@" >/dev/null
  cmake --build "$dir" -j "$jobs" --target "$target"
  echo "== built $dir after $((SECONDS - started)) s"
}

echo "== plain build"
configure_and_build build/test-plain "" all "${plain_flags[@]}"
ctest --test-dir build/test-plain --output-on-failure -j "$jobs" --timeout 300

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
configure_and_build build/test-asan "address,undefined" all -DPLUMTIDE_BUILD_BENCH=OFF "${sanitizer_flags[@]}"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/test-asan --output-on-failure -j "$jobs" --timeout 600

echo "== ThreadSanitizer (concurrency tests)"
configure_and_build build/test-tsan "thread" concurrency_tests -DPLUMTIDE_BUILD_BENCH=OFF "${sanitizer_flags[@]}"
# TSan's shadow memory needs the fixed layout that ASLR with many random bits breaks.
TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/tsan.supp" \
  setarch "$(uname -m)" -R ctest --test-dir build/test-tsan -L concurrency --output-on-failure -j "$jobs" --timeout 600

echo "== all tests passed after $((SECONDS - started)) s"
