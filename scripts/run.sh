#!/usr/bin/env bash
# Installs what this Debian 12 machine lacks, builds Plumtide (the first time for several
# minutes, showing the build's progress) and starts it. The program keeps
# its data beside its program file, in build/run/data/plumtide.db, and its window layout in
# build/run/plumtide.ini. Arguments are passed on to the program (it reads none today).
set -euo pipefail
cd "$(dirname "$0")/.."

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "run.sh: there is no display (neither DISPLAY nor WAYLAND_DISPLAY is set): Plumtide is a" >&2
  echo "windowed program. Start it from a desktop session, or under a virtual one: xvfb-run -a bash scripts/run.sh" >&2
  exit 1
fi

bash scripts/install-deps.sh
if [[ ! -x build/run/plumtide ]]; then
  echo "run.sh: building Plumtide for the first time; this takes several minutes (later runs rebuild only what changed)."
fi
# The configuration speaks only when it fails; the build shows Ninja's progress, one line per
# step with the count done and the whole, so a long first build never looks stuck.
if ! configure_log=$(cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPLUMTIDE_BUILD_TESTS=OFF 2>&1); then
  echo "$configure_log" >&2
  exit 1
fi
NINJA_STATUS="[%f/%t %p] " cmake --build build/run -j "$(nproc)" --target plumtide plumtide-updater
echo "run.sh: starting build/run/plumtide"
cd build/run
exec ./plumtide "$@"
