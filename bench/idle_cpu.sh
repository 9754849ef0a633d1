#!/usr/bin/env bash
# Idle CPU of the real program: it starts under a virtual X server (Mesa's software OpenGL) in a
# folder of its own, is left alone to settle, and the CPU time it uses over the measured span
# (user + system, from /proc/PID/stat) is reported as a share of one core; then it is closed
# with SIGTERM and the time it took to end is reported too.
# Usage: bench/idle_cpu.sh PATH_TO_PLUMTIDE [SECONDS=30] [SCREEN=day]
set -euo pipefail
program=$(realpath "$1")
seconds=${2:-30}
screen=${3:-day}
settle=5

source "$(dirname "$0")/../tests/support/xvfb.sh"
work=$(mktemp -d)
app_pid=
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work" || { echo "idle_cpu: no X server" >&2; exit 1; }
cp "$program" "$work/plumtide"
(cd "$work" && PLUMTIDE_SCREEN="$screen" exec ./plumtide >/dev/null 2>&1) &
app_pid=$!
sleep "$settle"
kill -0 "$app_pid" || { echo "idle_cpu: the program ended early" >&2; exit 1; }

# Fields 14 and 15 of /proc/PID/stat: user and system time in clock ticks. The command name in
# field 2 may hold spaces, so the fields are counted after its closing parenthesis.
ticks() { sed 's/^.*) //' "/proc/$app_pid/stat" | awk '{ print $12 + $13 }'; }
hz=$(getconf CLK_TCK)
start_ticks=$(ticks)
start_ns=$(date +%s%N)
sleep "$seconds"
end_ticks=$(ticks)
end_ns=$(date +%s%N)

awk -v t=$((end_ticks - start_ticks)) -v hz="$hz" -v ns=$((end_ns - start_ns)) -v s="$screen" \
  'BEGIN { printf "idle CPU (%s screen, %.1f s): %.2f%% of one core\n", s, ns / 1e9, 100 * (t / hz) / (ns / 1e9) }'

close_start=$(date +%s%N)
kill -TERM "$app_pid"
wait "$app_pid" || true
app_pid=
awk -v ns=$(($(date +%s%N) - close_start)) 'BEGIN { printf "close after SIGTERM: %.0f ms\n", ns / 1e6 }'
