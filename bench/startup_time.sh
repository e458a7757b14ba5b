#!/usr/bin/env bash
# Start-up time of the real binary: from process start to its first complete
# frame on a 1920x1080 Xvfb, each run and the median; then its peak RSS.
#
# usage: bench/startup_time.sh BUILD/velmora [BUILD/bench/first_frame_probe]
# RUNS (default 10) sets the number of timed runs.
set -euo pipefail

binary=${1:?usage: $0 path/to/velmora [path/to/first_frame_probe]}
probe=${2:-$(dirname "$binary")/bench/first_frame_probe}
runs=${RUNS:-10}

for tool in Xvfb xdotool /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "startup_time: $tool is missing (apt-get install xvfb xdotool time)" >&2; exit 1; }
done
[[ -x $binary ]] || { echo "startup_time: no program at $binary" >&2; exit 1; }
[[ -x $probe ]] || { echo "startup_time: no probe at $probe (build the first_frame_probe target)" >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=
cleanup() {
  if [[ -n $xvfb_pid ]]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# Xvfb finds a free display itself and writes its number to fd 3 once it
# accepts connections; -noreset keeps it steady between the probe's runs.
: >"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
number=
for ((i = 0; i < 300; i++)); do  # 15 s at most
  if read -r number <"$work/display" && [[ $number =~ ^[0-9]+$ ]]; then break; fi
  number=
  kill -0 "$xvfb_pid" 2>/dev/null || break
  sleep 0.05
done
if [[ -z $number ]]; then
  echo "startup_time: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2
  exit 1
fi
export DISPLAY=":$number"
unset WAYLAND_DISPLAY

times=()
for ((run = 1; run <= runs; run++)); do
  line=$("$probe" -- "$binary") || { echo "startup_time: run $run failed" >&2; exit 1; }
  ms=${line#first_frame_ms=}
  ms=${ms%% *}
  printf 'run %2d: %8s ms   (%s)\n' "$run" "$ms" "${line#* }"
  times+=("$ms")
done
median=$(printf '%s\n' "${times[@]}" | sort -g |
  awk '{ v[NR] = $1 } END { if (NR % 2) printf "%.1f", v[(NR + 1) / 2]; else printf "%.1f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
echo "median: $median ms to the first complete frame over $runs runs"

# Peak resident memory, from one more run under /usr/bin/time.
"$probe" -- /usr/bin/time -v -o "$work/time.txt" "$binary" >/dev/null ||
  { echo "startup_time: the measured run failed" >&2; exit 1; }
rss=$(awk -F': *' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
echo "peak RSS: ${rss} kB"
