#!/usr/bin/env bash
# The update download of the real program against a hostile local update site: resident memory
# and closing time. The program runs under a virtual X server in a folder of its own; a site on
# 127.0.0.1 offers a newer version, the status bar's offer is clicked, and the program is
# watched while it downloads:
#   endless  the file never ends (sent as fast as it is read): the peak resident size, and how
#            the download ends (refused at its bound);
#   huge     the file announces 2 GiB: the peak resident size and how the download ends;
#   slow     the file never ends and trickles: the program is closed (SIGTERM, as the close box)
#            during the download, and the time it takes to end is reported.
# Usage: bench/update_download_probe.sh PATH_TO_PLUMTIDE [DISPLAY_NUMBER=99] [SECONDS=20]
set -euo pipefail
program=$(realpath "$1")
display=${2:-99}
seconds=${3:-20}

work=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

# The site: an ELF header taken from the program itself, then filler.
cat > "$work/site.py" <<'PY'
import http.server, socketserver, sys, time
header = open(sys.argv[1], 'rb').read(64)
piece = b'b' * 65536

class Site(http.server.BaseHTTPRequestHandler):
    protocol_version = 'HTTP/1.1'
    def log_message(self, *args): pass
    def do_GET(self):
        port = self.server.server_address[1]
        if self.path == '/updates.json':
            body = ('{"latest_free":{"ver":"9.9.9","url":"http://127.0.0.1:%d/%s"}}' % (port, mode)).encode()
            self.send_response(200); self.send_header('Content-Length', str(len(body))); self.end_headers()
            self.wfile.write(body); return
        print('site: the file was asked for', file=sys.stderr, flush=True)
        self.send_response(200)
        if mode == 'huge':
            self.send_header('Content-Length', str(2 << 30))
        else:
            self.send_header('Transfer-Encoding', 'chunked')
        self.end_headers()
        def send(data):
            if mode == 'huge': self.wfile.write(data)
            else: self.wfile.write(b'%x\r\n%s\r\n' % (len(data), data))
        sent = 0
        try:
            send(header + piece[64:])
            while True:
                send(piece)
                sent += len(piece)
                if mode == 'slow': time.sleep(0.01)
        except (BrokenPipeError, ConnectionResetError):
            pass
        print('site: the program stopped reading after %d MiB' % (sent >> 20), file=sys.stderr, flush=True)

class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True

mode = sys.argv[2]
server = Server(('127.0.0.1', 0), Site)
print(server.server_address[1], flush=True)
server.serve_forever()
PY

Xvfb ":$display" -screen 0 1600x1000x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1

status_kb() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status" 2>/dev/null || echo 0; }

for mode in endless huge slow; do
  rm -rf "$work/app" "$work/port"
  mkdir -p "$work/app"
  cp "$program" "$work/app/plumtide"
  python3 "$work/site.py" "$program" "$mode" > "$work/port" 2> "$work/site.log" &
  site_pid=$!
  pids+=($site_pid)
  for _ in $(seq 100); do [[ -s $work/port ]] && break; sleep 0.05; done
  port=$(head -1 "$work/port")
  (cd "$work/app" && DISPLAY=":$display" PLUMTIDE_SITE_URL="http://127.0.0.1:$port" exec ./plumtide >/dev/null 2>&1) &
  app_pid=$!
  pids+=($app_pid)
  # The window sits at (100, 100), 1280 x 800: the status bar's offer ends 20 px short of its
  # right edge, on the bar's line 14 px above the bottom. It is pressed until the file is asked for.
  for _ in $(seq 120); do
    grep -q "asked for" "$work/site.log" && break
    DISPLAY=":$display" xdotool mousemove 1330 886 click 1 || true
    sleep 0.5
  done
  start=$(date +%s%N)
  peak=0
  for _ in $(seq $((seconds * 10))); do
    rss=$(status_kb "$app_pid" VmRSS)
    (( rss > peak )) && peak=$rss
    if [[ $mode == slow ]] && (( $(date +%s%N) - start > 3000000000 )); then break; fi
    sleep 0.1
  done
  if [[ $mode == slow ]]; then
    before=$(status_kb "$app_pid" VmRSS)
    closing=$(date +%s%N)
    kill -TERM "$app_pid"
    while kill -0 "$app_pid" 2>/dev/null; do sleep 0.005; done
    echo "slow: resident ${before} kB during the download; closed $(( ($(date +%s%N) - closing) / 1000000 )) ms after SIGTERM"
  else
    left=$(ls "$work/app/data/updates" 2>/dev/null | tr '\n' ' ' || true)
    echo "$mode: peak resident ${peak} kB (high-water $(status_kb "$app_pid" VmHWM) kB) over ${seconds} s; files left in data/updates: ${left:-none}"
    closing=$(date +%s%N)
    kill -TERM "$app_pid"
    while kill -0 "$app_pid" 2>/dev/null; do sleep 0.005; done
    echo "$mode: closed $(( ($(date +%s%N) - closing) / 1000000 )) ms after SIGTERM"
  fi
  sleep 0.5
  cat "$work/site.log"
  kill "$site_pid" 2>/dev/null || true
done
