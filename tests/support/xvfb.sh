# A virtual X server for the tests that run the real program; sourced by their scripts.
# Xvfb picks the display itself (-displayfd binds the first free one, so two tests or two
# jobs on one machine never race for a number, as a scan of /tmp's lock files does) and
# names it only once it is ready.

# start_xvfb FOLDER: starts the server with its note and its screen's pixels in FOLDER; sets
# display (":N") and xvfb_pid, and exports DISPLAY. Fails when no server is ready within the
# hang guard, which only ends a hang: a loaded machine makes the start slower, never red.
start_xvfb() {
  local note=$1/xvfb-display end=$((SECONDS + 240))
  xvfb_screen=$1/Xvfb_screen0
  # A black root window (-br), so anything a program draws shows in the screen's file. No reset
  # when the last client leaves (-noreset): a server resetting after a test's xdotool call closes
  # the connection a program is opening at that moment, and the program ends with "Failed to
  # open display".
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -br -noreset -fbdir "$1" -nolisten tcp 3>"$note" >/dev/null 2>&1 &
  xvfb_pid=$!
  until grep -q '^[0-9][0-9]*$' "$note" 2>/dev/null; do
    kill -0 "$xvfb_pid" 2>/dev/null && ((SECONDS < end)) || return 1
    sleep 0.05
  done
  display=:$(head -1 "$note")
  export DISPLAY=$display
}

# screen_drawn: true once something other than black shows below the screen's top 160 rows,
# where a window stands once it has drawn a frame (the file's header lies in those rows).
screen_drawn() {
  [[ $(tail -c +$((1600 * 4 * 160)) "$xvfb_screen" 2>/dev/null | tr -d '\000' | head -c 1 | wc -c) == 1 ]]
}

# program_window_drawn: true once the program's window is up and has drawn its first frame.
program_window_drawn() {
  xdotool search --onlyvisible --name '^Plumtide$' >/dev/null 2>&1 && screen_drawn
}

# Every wait of these tests is for the exact event; its limit only ends a hang, so a loaded
# machine makes a run longer, never red.
hang_guard=240
# wait_until COMMAND…: polls until the command succeeds; false after the hang guard.
wait_until() {
  local end=$((SECONDS + hang_guard))
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.05
  done
}

# stop_xvfb: ends the server started by start_xvfb, if any.
stop_xvfb() {
  [[ -n ${xvfb_pid:-} ]] || return 0
  kill "$xvfb_pid" 2>/dev/null
  wait "$xvfb_pid" 2>/dev/null
  xvfb_pid=
}
