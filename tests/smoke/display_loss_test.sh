#!/usr/bin/env bash
# The real program loses its display: its X server ends under it, as when a desktop session ends.
# It must take that as a close request and close in order: it ends with 0 as after SIGTERM,
# says once on standard error that the display was lost, leaves its database whole and closed
# (no write-ahead log left), its layout file written and its data folder's lock free. Twice: with
# the window resting between frames, and with the pointer moving over it, so frames come at full
# rate while the server goes.
# Usage: display_loss_test.sh PATH_TO_PLUMTIDE
set -uo pipefail
program=$1
work=$(mktemp -d)
xvfb_pid=
mover=
trap 'stop_xvfb; [[ -n $mover ]] && kill "$mover" 2>/dev/null; rm -rf "$work"' EXIT
# The daily update check asks a closed port of this machine, never the internet.
export PLUMTIDE_SITE_URL=http://127.0.0.1:9
# Leaks inside the GL driver and the X libraries are not the program's; the tests check its own.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

fail() { echo "display loss: $*" >&2; exit 1; }
source "$(dirname "$0")/../support/xvfb.sh"

# lose_display NAME MOVING: starts the program in a folder of its own on a server of its own;
# once its window shows its first frame over an opened database, ends the server (with the
# pointer moving over the window when MOVING is 1) and waits for the program's end. The waits
# are for those events; their limit only ends a hang.
lose_display() {
  local folder=$work/$1 moving=$2 pid status end=$((SECONDS + 240))
  mkdir -p "$folder" && cp "$program" "$folder/plumtide"
  start_xvfb "$folder" || fail "$1: no X server"
  (cd "$folder" && exec ./plumtide >/dev/null 2>stderr.txt) & pid=$!
  until program_window_drawn &&
        [[ -e $folder/data/plumtide.db ]]; do
    kill -0 "$pid" 2>/dev/null || fail "$1: the program ended before its window showed: $(cat "$folder/stderr.txt")"
    ((SECONDS < end)) || { kill -KILL "$pid"; fail "$1: no window"; }
    sleep 0.1
  done
  if ((moving)); then
    (while :; do for x in 300 700 1100; do xdotool mousemove "$x" 400 || exit; done; done) >/dev/null 2>&1 &
    mover=$!
    sleep 0.5
  fi
  stop_xvfb
  [[ -n $mover ]] && { wait "$mover" 2>/dev/null; mover=; }
  end=$((SECONDS + 300))
  while kill -0 "$pid" 2>/dev/null; do
    ((SECONDS < end)) || { kill -KILL "$pid"; wait "$pid" 2>/dev/null; fail "$1: the program did not end after its display went away"; }
    sleep 0.1
  done
  wait "$pid"; status=$?
  [[ $status == 0 ]] || fail "$1: ended with $status: $(cat "$folder/stderr.txt")"
  # The update check finds the closed port and says so in one line; besides it, only the loss.
  local lines
  lines=$(grep -v '^plumtide \[update worker\]: checking for an update: ' "$folder/stderr.txt")
  [[ $lines == 'plumtide: the display was lost; closing' ]] || fail "$1: standard error: $lines"
  # Before the check below, whose own reading connection leaves a log behind.
  [[ ! -e $folder/data/plumtide.db-wal ]] || fail "$1: the database was not closed (its log is left)"
  [[ $(sqlite3 -readonly "$folder/data/plumtide.db" 'PRAGMA integrity_check') == ok ]] ||
    fail "$1: the database is not whole"
  [[ -s $folder/plumtide.ini ]] || fail "$1: no layout file written"
  flock -n "$folder/data/plumtide.lock" true || fail "$1: the data folder's lock is still held"
}

lose_display resting 0
lose_display drawing 1
echo "display loss: both runs closed in order"
