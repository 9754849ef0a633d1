#!/usr/bin/env bash
# The self-update end to end, as a user runs it: a copy of the program in a folder of its own,
# under a virtual X server, pointed at a local update site that offers a newer build. A click on
# the status bar's offer downloads it, a click on "restart" hands over to the updater, and the
# updater puts the offered build in place of the program file (byte for byte, executable) and
# starts it, once the program has ended.
# Usage: end_to_end_test.sh PATH_TO_PLUMTIDE PATH_TO_UPDATE_SITE PATH_TO_STARTED_MARK
set -uo pipefail
source "$(dirname "$0")/../support/xvfb.sh"
program=$1
site=$2
started_mark=$3
work=$(mktemp -d)
site_pid= xvfb_pid= app_pid=
trap 'kill $app_pid $site_pid $xvfb_pid 2>/dev/null; rm -rf "$work"' EXIT
fail() { echo "end-to-end: $*" >&2; exit 1; }
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
# click_until COMMAND…: clicks the status bar's update button until the command succeeds.
click_until() {
  local end=$((SECONDS + hang_guard))
  until "$@"; do
    ((SECONDS < end)) || return 1
    click 1330; sleep 0.5
  done
}

mkdir -p "$work/app"
cp "$program" "$work/app/plumtide"
# The offered build: a program for this machine that leaves a mark in its working folder when it
# starts, whole (written under another name and renamed), so the mark is there only once it is
# complete.
cp "$started_mark" "$work/new-build"

"$site" "$work/new-build" > "$work/site.out" &
site_pid=$!
# The site prints its port in one line; it is ready once it answers.
wait_until grep -q '^[0-9][0-9]*$' "$work/site.out" || fail "the update site did not start"
port=$(head -1 "$work/site.out")
wait_until curl -sf -o /dev/null "http://127.0.0.1:$port/updates.json" || fail "the update site does not answer"

start_xvfb "$work" || fail "no X server"
(cd "$work/app" && DISPLAY=$display PLUMTIDE_SITE_URL="http://127.0.0.1:$port" ./plumtide 2>"$work/stderr.txt") &
app_pid=$!

# The window sits at (100, 100), 1280 x 800: the status bar's update button ends 20 px short of
# its right edge, on the bar's line 14 px above the bottom.
click() { DISPLAY=$display xdotool mousemove "$1" 886 click 1; }
downloaded=$work/app/data/updates/plumtide-9.9.9
# The program writes the download under another name and renames it once it is whole and checked.
# A download that ends between a look and the next click turns that click into "restart", and the
# updater then takes the file away before it is seen: so the clicks stop at either sign, and what
# the update left behind is checked below.
app_ended() { ! kill -0 "$app_pid" 2>/dev/null; }
downloaded_or_ended() { [[ -f $downloaded ]] || app_ended; }
click_until downloaded_or_ended || fail "the offered build was not downloaded"
click_until app_ended || fail "the program did not quit for the update"
wait "$app_pid" || fail "the program ended with $?"

wait_until test -f "$work/app/started" || fail "the new build was not started"
cmp -s "$work/new-build" "$work/app/plumtide" || fail "the program file is not the offered build"
[[ -x $work/app/plumtide ]] || fail "the program file lost its exec bit"
[[ ! -e $downloaded ]] || fail "the download was left behind"
[[ -x $work/app/data/updates/plumtide-updater ]] || fail "no updater beside the downloads"
echo "end-to-end: the offered build replaced the program and was started"
