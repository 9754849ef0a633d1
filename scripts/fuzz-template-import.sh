#!/usr/bin/env bash
# Builds the template file reader's libFuzzer target with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer, and runs it for a bounded time from the seed corpus.
# A crash, a sanitizer report or a broken round trip ends it non-zero and leaves the input
# as crash-* in the build folder.
#
# Usage: scripts/fuzz-template-import.sh [seconds, default 45] [build folder, default build/fuzz]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
seconds=${1:-45}
build=${2:-$root/build/fuzz}

# clang and its libFuzzer runtime are needed only here, so the build's package list leaves them out.
if ! command -v clang++ >/dev/null || ! dpkg-query -W libclang-rt-14-dev >/dev/null 2>&1; then
  sudo_cmd=()
  [[ $(id -u) -eq 0 ]] || sudo_cmd=(sudo)
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends clang libclang-rt-14-dev
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUMTIDE_SANITIZE=address,undefined,fuzzer-no-link \
  -DPLUMTIDE_BUILD_TESTS=OFF -DPLUMTIDE_BUILD_BENCH=OFF -DPLUMTIDE_BUILD_FUZZ=ON >/dev/null
cmake --build "$build" --target template_import_fuzz

# New inputs go to a corpus of the build folder; the committed seeds are only read.
corpus="$build/template-import-corpus"
mkdir -p "$corpus"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  "$build/tests/fuzz/template_import_fuzz" \
  -max_total_time="$seconds" -max_len=16384 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
  -dict="$root/tests/fixtures/template_import.dict" -artifact_prefix="$build/" \
  "$corpus" "$root/tests/fixtures/template_import_corpus"
