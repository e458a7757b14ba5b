#!/usr/bin/env bash
# Round trips the program makes to the X server before its first frame: each
# batch of requests written and then waited on for an answer, up to the
# MapWindow request that shows the first frame (counted with strace).
#
# usage: bench/round_trips.sh BUILD/velmora
set -euo pipefail
binary=${1:?usage: $0 path/to/velmora}
for tool in Xvfb xdotool strace; do
  command -v "$tool" >/dev/null || { echo "round_trips: $tool is missing (apt-get install xvfb xdotool strace)" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  [[ -n $xvfb_pid ]] && { kill "$xvfb_pid" 2>/dev/null || true; wait "$xvfb_pid" 2>/dev/null || true; }
  rm -rf "$work"
}
trap cleanup EXIT
: >"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
for ((i = 0; i < 300; i++)); do
  read -r number <"$work/display" 2>/dev/null && [[ $number =~ ^[0-9]+$ ]] && break
  sleep 0.05
done
export DISPLAY=":$number"
unset WAYLAND_DISPLAY
strace -e trace=connect,poll,writev -o "$work/trace" "$binary" &
app=$!
for ((i = 0; i < 200; i++)); do
  xdotool search --onlyvisible --class velmora >/dev/null 2>&1 && break
  sleep 0.05
done
xdotool key Escape
wait "$app" || true
# The X connection is the descriptor connected to the server's socket.
fd=$(awk -F'[(,]' '/connect\(.*X11-unix/ { print $2; exit }' "$work/trace")
awk -v fd="$fd" '
  index($0, "writev(" fd ", [{iov_base=\"\\10\\0\\2\\0") == 1 { exit }   # MapWindow
  index($0, "writev(" fd ",") == 1 { written = 1 }
  index($0, "poll([{fd=" fd ", events=POLLIN}]") == 1 { if (written) { trips++; written = 0 } }
  END { print "round trips before the first frame: " trips " (the connection set-up included)" }' "$work/trace"
