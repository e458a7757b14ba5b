#!/usr/bin/env bash
# Start-up time of the real binary: from process start to its first complete
# frame on a 1920x1080 Xvfb, run in rounds (A B C A B C ...) against two plain
# Xlib programs in the same run: one that puts one full-screen image through
# the connection (the Xlib floor) and one that writes it into a MIT-SHM
# segment and puts that once (the shared-memory floor, the limit of the
# method), with the median ratio against each; then the display alone against
# the same floors; then the program's peak RSS and the shared objects it has
# loaded at its first frame.
#
# usage: bench/startup_time.sh BUILD/velmora [BUILD/bench/first_frame_probe]
# RUNS (default 20; the median of 10 pairs still moved by 0.1 x between runs
# on a two-core machine) sets the number of rounds. The floors and the
# display-alone program are taken from the probe's folder. With DPI=N (192,
# say) the program is also timed at that text resolution (Xft.dpi on the
# root, as a desktop sets it) against itself without one, in alternating
# rounds: what the scale costs at start-up.
set -euo pipefail

binary=${1:?usage: $0 path/to/velmora [path/to/first_frame_probe]}
probe=${2:-$(dirname "$binary")/bench/first_frame_probe}
floor=$(dirname "$probe")/xlib_floor
shm_floor=$(dirname "$probe")/shm_floor
display_alone=$(dirname "$probe")/display_fullscreen_bench
runs=${RUNS:-20}

for tool in Xvfb xdotool /usr/bin/time; do
  command -v "$tool" >/dev/null || { echo "startup_time: $tool is missing (apt-get install xvfb xdotool time)" >&2; exit 1; }
done
[[ -x $binary ]] || { echo "startup_time: no program at $binary" >&2; exit 1; }
[[ -x $probe ]] || { echo "startup_time: no probe at $probe (build the first_frame_probe target)" >&2; exit 1; }
[[ -x $floor ]] || { echo "startup_time: no floor at $floor (build the xlib_floor target)" >&2; exit 1; }
[[ -x $shm_floor ]] || { echo "startup_time: no floor at $shm_floor (build the shm_floor target)" >&2; exit 1; }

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

# One timed start of a program: its milliseconds to the first complete frame.
time_one() {
  local line
  line=$("$probe" -- "$1") || { echo "startup_time: a run of $1 failed" >&2; exit 1; }
  line=${line#first_frame_ms=}
  echo "${line%% *}"
}

median() {
  sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) printf "%.2f", v[(NR + 1) / 2]; else printf "%.2f", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.3f", a / b }'; }

# Runs `runs` rounds of program A and the two floors, prints each round and
# the medians: of the times, and of the ratios within each round.
rounds() {
  local name=$1 program=$2 a b c
  local a_times=() floor_times=() shm_times=() ratios=() shm_ratios=()
  for ((run = 1; run <= runs; run++)); do
    a=$(time_one "$program")
    b=$(time_one "$floor")
    c=$(time_one "$shm_floor")
    printf '%-8s round %2d: %8s ms   Xlib floor %8s ms   MIT-SHM floor %8s ms\n' "$name" "$run" "$a" "$b" "$c"
    a_times+=("$a")
    floor_times+=("$b")
    shm_times+=("$c")
    ratios+=("$(ratio "$a" "$b")")
    shm_ratios+=("$(ratio "$a" "$c")")
  done
  echo "$name: median $(printf '%s\n' "${a_times[@]}" | median) ms over $runs rounds;" \
       "Xlib floor median $(printf '%s\n' "${floor_times[@]}" | median) ms, median ratio $(printf '%s\n' "${ratios[@]}" | median) x;" \
       "MIT-SHM floor median $(printf '%s\n' "${shm_times[@]}" | median) ms, median ratio $(printf '%s\n' "${shm_ratios[@]}" | median) x"
}

rounds velmora "$binary"
[[ -x $display_alone ]] && rounds display "$display_alone"

if [[ -n ${DPI:-} ]]; then
  command -v xprop >/dev/null || { echo "startup_time: xprop is missing (apt-get install x11-utils)" >&2; exit 1; }
  plain_times=() scaled_times=() scale_ratios=()
  for ((run = 1; run <= runs; run++)); do
    xprop -root -remove RESOURCE_MANAGER
    a=$(time_one "$binary")
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$DPI"
    b=$(time_one "$binary")
    printf 'scale    round %2d: %8s ms at 96 dpi   %8s ms at %s dpi\n' "$run" "$a" "$b" "$DPI"
    plain_times+=("$a")
    scaled_times+=("$b")
    scale_ratios+=("$(ratio "$b" "$a")")
  done
  xprop -root -remove RESOURCE_MANAGER
  echo "scale: median $(printf '%s\n' "${scaled_times[@]}" | median) ms at $DPI dpi against" \
       "$(printf '%s\n' "${plain_times[@]}" | median) ms at 96 dpi, median ratio $(printf '%s\n' "${scale_ratios[@]}" | median) x"
fi

# Peak resident memory, from one more run under /usr/bin/time.
"$probe" -- /usr/bin/time -v -o "$work/time.txt" "$binary" >/dev/null ||
  { echo "startup_time: the measured run failed" >&2; exit 1; }
rss=$(awk -F': *' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
echo "peak RSS: ${rss} kB"

# Shared objects mapped once the first frame shows.
"$binary" &
app_pid=$!
for ((i = 0; i < 200; i++)); do
  xdotool search --onlyvisible --class velmora >/dev/null 2>&1 && break
  sleep 0.05
done
objects=$(grep -o '/[^ ]*\.so[^ ]*' "/proc/$app_pid/maps" | sort -u | wc -l)
kill "$app_pid" 2>/dev/null || true
wait "$app_pid" 2>/dev/null || true
echo "shared objects loaded: $objects"
