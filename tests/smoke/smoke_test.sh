#!/usr/bin/env bash
# The real program under a virtual X server (Xvfb, Mesa's software OpenGL), in a folder of
# its own so its data folder and layout file land there:
#  1. it draws for a few seconds, is closed with SIGTERM (which the program takes as a click on
#     its close box) and ends in order: exit code 0, the layout file and the database written,
#     the data folder private, nothing on standard error but the failed update check's line;
#  2. with a database that cannot be opened it shows its fatal screen and still ends with 0;
#  3. without any display it ends at once with exit code 1 and one line on standard error,
#     having created nothing.
# Usage: smoke_test.sh PATH_TO_PLUMTIDE
set -uo pipefail
program=$1
work=$(mktemp -d)
xvfb_pid=
trap 'stop_xvfb; rm -rf "$work"' EXIT
# The daily update check asks a closed port of this machine, never the internet.
export PLUMTIDE_SITE_URL=http://127.0.0.1:9
# Leaks inside the GL driver and the X libraries are not the program's; the tests check its own.
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

fail() { echo "smoke: $*" >&2; exit 1; }
source "$(dirname "$0")/../support/xvfb.sh"

# run_and_close FOLDER SECONDS [FILE]: starts the program in FOLDER on the virtual display; once
# its window shows its first frame (and FILE, when given, exists: the program has opened its
# database) it draws for SECONDS and is closed; prints its exit code, "early" when it was gone before the close, or
# "no window" when none showed. The waits are for those events, however slowly a loaded machine
# starts the program; their limit only ends a hang.
run_and_close() {
  local folder=$1 seconds=$2 file=${3:-} pid end=$((SECONDS + 240))
  (cd "$folder" && exec ./plumtide >/dev/null 2>stderr.txt) & pid=$!
  until program_window_drawn &&
        [[ -z $file || -e $folder/$file ]]; do
    kill -0 "$pid" 2>/dev/null || { wait "$pid"; echo early; return; }
    ((SECONDS < end)) || { kill -KILL "$pid"; echo "no window"; return; }
    sleep 0.1
  done
  sleep "$seconds"
  kill -0 "$pid" 2>/dev/null || { wait "$pid"; echo early; return; }
  kill -TERM "$pid"; wait "$pid"; echo $?
}

start_xvfb "$work" || fail "no X server"
# 1. A normal run.
mkdir "$work/normal" && cp "$program" "$work/normal/plumtide"
status=$(run_and_close "$work/normal" 2 data/plumtide.db)
[[ $status == 0 ]] || fail "normal run ended with '$status': $(cat "$work/normal/stderr.txt")"
[[ -s $work/normal/plumtide.ini ]] || fail "no layout file written"
[[ -s $work/normal/data/plumtide.db ]] || fail "no database written"
[[ $(stat -c %a "$work/normal/data") == 700 ]] || fail "data folder is not private: $(stat -c %a "$work/normal/data")"
# The update check finds the closed port and says so in one line; anything else is a fault.
unexpected=$(grep -v '^plumtide \[update worker\]: checking for an update: ' "$work/normal/stderr.txt")
[[ -z $unexpected ]] || fail "standard error not empty: $unexpected"

# 2. A database that cannot be opened (a folder in its place): the fatal screen, a normal end.
mkdir -p "$work/fatal/data/plumtide.db" && cp "$program" "$work/fatal/plumtide"
status=$(run_and_close "$work/fatal" 2)
[[ $status == 0 ]] || fail "fatal-screen run ended with '$status': $(cat "$work/fatal/stderr.txt")"
[[ -s $work/fatal/plumtide.ini ]] || fail "no layout file written on the fatal screen"

# 3. No display at all.
stop_xvfb
mkdir "$work/headless" && cp "$program" "$work/headless/plumtide"
(cd "$work/headless" && env -u DISPLAY -u WAYLAND_DISPLAY ./plumtide 2>stderr.txt)
status=$?
[[ $status == 1 ]] || fail "without a display the exit code was $status, not 1"
[[ $(wc -l < "$work/headless/stderr.txt") == 1 ]] || fail "expected one line on standard error: $(cat "$work/headless/stderr.txt")"
[[ ! -e $work/headless/data && ! -e $work/headless/plumtide.ini ]] || fail "files created without a display"
echo "smoke: all three runs as expected"
