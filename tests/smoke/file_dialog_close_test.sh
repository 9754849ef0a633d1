#!/usr/bin/env bash
# The real program under a virtual X server with a file chooser that never answers (a fake
# zenity first on PATH, which starts a process of its own and waits): once the templates
# screen's "Import…" has opened it, the window goes on drawing (its clock turns), and each of
# SIGTERM, SIGINT and SIGHUP closes the program in order (exit code 0, the layout file written,
# nothing on standard error but the failed update check's line), ending the chooser and what it
# started, of which nothing is left.
# Usage: file_dialog_close_test.sh PATH_TO_PLUMTIDE
set -uo pipefail
program=$1
work=$(mktemp -d)
xvfb_pid= app_pid=
trap 'kill -KILL $app_pid 2>/dev/null; leftovers_killed; stop_xvfb; rm -rf "$work"' EXIT
# The daily update check asks a closed port of this machine, never the internet.
export PLUMTIDE_SITE_URL=http://127.0.0.1:9
export ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
source "$(dirname "$0")/../support/xvfb.sh"
fail() { echo "file dialog close: $*" >&2; exit 1; }

mkdir -p "$work/bin"
cat > "$work/bin/zenity" <<'EOF'
#!/bin/sh
sleep 100000 &
echo $! > "$FAKE_CHOOSER_DIR/child.pid"
echo $$ > "$FAKE_CHOOSER_DIR/chooser.pid.tmp" && mv "$FAKE_CHOOSER_DIR/chooser.pid.tmp" "$FAKE_CHOOSER_DIR/chooser.pid"
wait
EOF
chmod +x "$work/bin/zenity"

# gone PID: no such process, or a zombie only its adoptive parent may reap.
gone() { [[ ! -e /proc/$1 ]] || [[ $(sed 's/.*) //' "/proc/$1/stat" 2>/dev/null | cut -c1) == Z ]]; }
leftovers_killed() {
  local f
  for f in "$work"/*/chooser.pid "$work"/*/child.pid; do [[ -f $f ]] && kill -KILL "$(cat "$f")" 2>/dev/null; done
}

start_xvfb "$work" || fail "no X server"
screen_file=$work/Xvfb_screen0
# The window sits at (100, 100); the templates list's "Import…" button is centred 359 px right
# and 728 px down of its corner.
import_at=(459 828)
# The screen differs from the copy in FILE: the window drew a frame since.
screen_changed() { ! cmp -s "$screen_file" "$1"; }

for signal in TERM INT HUP; do
  folder=$work/$signal
  mkdir -p "$folder" && cp "$program" "$folder/plumtide"
  (cd "$folder" && PATH="$work/bin:$PATH" FAKE_CHOOSER_DIR="$folder" PLUMTIDE_SCREEN=templates \
     exec ./plumtide >/dev/null 2>stderr.txt) &
  app_pid=$!
  wait_until eval 'program_window_drawn && [[ -e $folder/data/plumtide.db ]]' ||
    fail "SIG$signal: no window"
  # A click can come before the window takes input; it is repeated until the chooser opens.
  end=$((SECONDS + hang_guard))
  until [[ -f $folder/chooser.pid ]]; do
    kill -0 "$app_pid" 2>/dev/null || fail "SIG$signal: the program ended before the chooser opened"
    ((SECONDS < end)) || fail "SIG$signal: the chooser never opened"
    xdotool mousemove "${import_at[@]}" click 1
    sleep 0.5
  done
  chooser=$(cat "$folder/chooser.pid")
  wait_until test -s "$folder/child.pid" || fail "SIG$signal: the chooser said nothing of its process"
  child=$(cat "$folder/child.pid")
  # The clock turns every second: a frame drawn after the chooser opened changes the screen.
  cp "$screen_file" "$work/shown"
  wait_until screen_changed "$work/shown" || fail "SIG$signal: the window stopped drawing while the chooser was open"
  kill -0 "$chooser" 2>/dev/null || fail "SIG$signal: the chooser ended by itself"

  kill "-$signal" "$app_pid"
  wait_until eval '! kill -0 $app_pid 2>/dev/null' || fail "SIG$signal did not close the program while the chooser was open"
  wait "$app_pid"; status=$?
  app_pid=
  [[ $status == 0 ]] || fail "SIG$signal: the program ended with $status: $(cat "$folder/stderr.txt")"
  wait_until gone "$chooser" || fail "SIG$signal: the chooser was left running"
  wait_until gone "$child" || fail "SIG$signal: what the chooser started was left running"
  [[ -s $folder/plumtide.ini ]] || fail "SIG$signal: no layout file written"
  unexpected=$(grep -v '^plumtide \[update worker\]: checking for an update: ' "$folder/stderr.txt")
  [[ -z $unexpected ]] || fail "SIG$signal: standard error not empty: $unexpected"
done
echo "file dialog close: the window drew on and each signal closed it in order, the chooser ended"
