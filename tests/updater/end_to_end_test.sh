#!/usr/bin/env bash
# The self-update end to end, as a user runs it: a copy of the program in a folder of its own,
# under a virtual X server, pointed at a local update site that offers a newer build. A click on
# the status bar's offer downloads it, a click on "restart" hands over to the updater, and the
# updater puts the offered build in place of the program file (byte for byte, executable) and
# starts it, once the program has ended.
# Usage: end_to_end_test.sh PATH_TO_PLUMTIDE PATH_TO_UPDATE_SITE PATH_TO_STARTED_MARK
set -uo pipefail
program=$1
site=$2
started_mark=$3
work=$(mktemp -d)
trap 'kill "$site_pid" "$xvfb_pid" 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "end-to-end: $*" >&2; exit 1; }
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0

mkdir -p "$work/app"
cp "$program" "$work/app/plumtide"
# The offered build: a program for this machine that leaves a mark in its working folder when it
# starts.
cp "$started_mark" "$work/new-build"

"$site" "$work/new-build" > "$work/site.out" &
site_pid=$!
for _ in $(seq 100); do [[ -s $work/site.out ]] && break; sleep 0.05; done
port=$(head -1 "$work/site.out")
[[ -n $port ]] || fail "the update site did not start"

# The X server picks a free display and names it once it is ready.
Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 200); do [[ -s $work/display ]] && break; sleep 0.05; done
[[ -s $work/display ]] || fail "no X server"
display=:$(head -1 "$work/display")
(cd "$work/app" && DISPLAY=$display PLUMTIDE_SITE_URL="http://127.0.0.1:$port" ./plumtide 2>"$work/stderr.txt") &
app_pid=$!

# The window sits at (100, 100), 1280 x 800: the status bar's update button ends 20 px short of
# its right edge, on the bar's line 14 px above the bottom.
click() { DISPLAY=$display xdotool mousemove "$1" 886 click 1; }
downloaded=$work/app/data/updates/plumtide-9.9.9
for _ in $(seq 60); do
  [[ -f $downloaded ]] && break
  click 1330; sleep 0.5
done
[[ -f $downloaded ]] || fail "the offered build was not downloaded"
for _ in $(seq 60); do
  kill -0 "$app_pid" 2>/dev/null || break
  click 1330; sleep 0.5
done
kill -0 "$app_pid" 2>/dev/null && fail "the program did not quit for the update"
wait "$app_pid" || fail "the program ended with $?"

for _ in $(seq 200); do [[ -f $work/app/started ]] && break; sleep 0.05; done
[[ -f $work/app/started ]] || fail "the new build was not started"
cmp -s "$work/new-build" "$work/app/plumtide" || fail "the program file is not the offered build"
[[ -x $work/app/plumtide ]] || fail "the program file lost its exec bit"
[[ ! -e $downloaded ]] || fail "the download was left behind"
[[ -x $work/app/data/updates/plumtide-updater ]] || fail "no updater beside the downloads"
echo "end-to-end: the offered build replaced the program and was started"
