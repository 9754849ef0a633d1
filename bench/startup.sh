#!/usr/bin/env bash
# Start-up time and memory of the real program beside two anchors, in one run under one virtual
# X server (Mesa's software OpenGL), taking turns so all see the same load: a bare GLFW window
# (bench/bare_window.cpp) and the smallest Dear ImGui window (bench/bare_imgui_window.cpp), which
# shows what drawing anything through the toolkit costs on this machine. Each start is timed from
# just before exec to the return of its first glfwSwapBuffers (bench/first_frame_probe.cpp,
# preloaded); once it has rested a few seconds its resident memory (VmRSS) and the anonymous part
# of it (RssAnon) are read from /proc/PID/status, then it is closed with SIGTERM. The program
# starts in a folder of its own, on a new database or a copy of DATABASE. Prints each start, then
# the minimum and median of each figure and the program's ratio to each anchor.
# Usage: bench/startup.sh BUILD_DIR [RUNS=5] [DATABASE] [SCREEN=day]
set -euo pipefail
build=$(realpath "$1")
runs=${2:-5}
database=${3:-}
screen=${4:-day}
settle=3
probe=$build/bench/libfirst_frame_probe.so
[[ -f $probe ]] || probe=$build/bench/first_frame_probe.so

source "$(dirname "$0")/../tests/support/xvfb.sh"
work=$(mktemp -d)
app_pid=
cleanup() {
  [[ -n $app_pid ]] && kill "$app_pid" 2>/dev/null || true
  stop_xvfb
  rm -rf "$work"
}
trap cleanup EXIT
start_xvfb "$work" || { echo "startup: no X server" >&2; exit 1; }

kb() { awk -v k="$1:" '$1 == k { print $2 }' "/proc/$app_pid/status"; }

# One start of $1 (a program path) in a fresh folder; appends "ms rss_kb anon_kb" to $2.
one_start() {
  local program=$1 results=$2 folder=$work/run mark=$work/first_frame
  rm -rf "$folder" "$mark"
  mkdir -p "$folder"
  cp "$program" "$folder/"
  if [[ -n $database && $(basename "$program") == plumtide ]]; then
    mkdir -p -m 700 "$folder/data"
    cp "$database" "$folder/data/plumtide.db"
  fi
  local start_ns
  start_ns=$(date +%s%N)
  (cd "$folder" && PLUMTIDE_SCREEN="$screen" PLUMTIDE_SITE_URL=http://127.0.0.1:9 \
    FIRST_FRAME_FILE="$mark" LD_PRELOAD="$probe" exec "./$(basename "$program")" >/dev/null 2>&1) &
  app_pid=$!
  while [[ ! -s $mark ]]; do
    kill -0 "$app_pid" 2>/dev/null || { echo "startup: $program ended before its first frame" >&2; exit 1; }
    sleep 0.01
  done
  local frame_ns
  frame_ns=$(cat "$mark")
  sleep "$settle"
  echo "$(((frame_ns - start_ns) / 1000000)) $(kb VmRSS) $(kb RssAnon)" >>"$results"
  kill -TERM "$app_pid"
  wait "$app_pid" || true
  app_pid=
}

for ((i = 0; i < runs; ++i)); do
  one_start "$build/bench/bare_window" "$work/bare"
  one_start "$build/bench/bare_imgui_window" "$work/imgui"
  one_start "$build/plumtide" "$work/plumtide"
done

# min and median of column $2 of file $1
stat() { sort -n -k"$2" "$1" | awk -v c="$2" '{ v[NR] = $c } END { printf "%d %d", v[1], v[int((NR + 1) / 2)] }'; }
report() {
  local name=$1 file=$2
  read -r tmin tmed <<<"$(stat "$file" 1)"
  read -r rmin rmed <<<"$(stat "$file" 2)"
  read -r amin amed <<<"$(stat "$file" 3)"
  printf "%-12s first frame %5d ms (median %5d)   RSS %6.1f MB (median %6.1f)   anonymous %6.1f MB (median %6.1f)\n" \
    "$name" "$tmin" "$tmed" "$(bc -l <<<"$rmin/1024")" "$(bc -l <<<"$rmed/1024")" \
    "$(bc -l <<<"$amin/1024")" "$(bc -l <<<"$amed/1024")"
}
echo "each start (ms, RSS kB, anonymous kB):"
paste -d' ' <(sed 's/^/bare /' "$work/bare") <(sed 's/^/imgui /' "$work/imgui") <(sed 's/^/plumtide /' "$work/plumtide")
report "bare window" "$work/bare"
report "Dear ImGui" "$work/imgui"
report "plumtide" "$work/plumtide"
# The program's minimum first frame and RSS against an anchor's: "NAME ratio, +MB".
versus() {
  local name=$1 file=$2 anchor_t anchor_r app_t app_r
  read -r anchor_t _ <<<"$(stat "$file" 1)"
  read -r anchor_r _ <<<"$(stat "$file" 2)"
  read -r app_t _ <<<"$(stat "$work/plumtide" 1)"
  read -r app_r _ <<<"$(stat "$work/plumtide" 2)"
  awk -v n="$name" -v a="$app_t" -v b="$anchor_t" -v ar="$app_r" -v br="$anchor_r" \
    'BEGIN { printf "over the %s: first frame %.2fx, RSS %+.1f MB\n", n, a / b, (ar - br) / 1024 }'
}
versus "bare window" "$work/bare"
versus "smallest Dear ImGui window" "$work/imgui"
