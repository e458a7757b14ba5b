#!/usr/bin/env bash
# Start-up time of the real binary on Wayland: from exec to the full-screen
# pattern complete on a headless sway at 1920 x 1080, against a plain wl_shm
# client drawing the same picture (the floor), in alternating pairs on one
# compositor, at output scale 1 and then 2; the medians, the median ratio,
# and the program's peak resident memory. The sway runs as an unprivileged
# user with its own runtime directory, as the Wayland tests' does, so this
# runs as root.
#
# usage: bench/wayland_startup_time.sh BUILD/velmora [BUILD/bench]
# RUNS (default 20) sets the number of pairs at each scale.
set -euo pipefail

binary=${1:?usage: $0 path/to/velmora [path/to/bench/folder]}
folder=${2:-$(dirname "$binary")/bench}
runs=${RUNS:-20}

for tool in sway grim setpriv; do
  command -v "$tool" >/dev/null || { echo "wayland_startup_time: $tool is missing (apt-get install sway grim)" >&2; exit 1; }
done
[[ -x $binary ]] || { echo "wayland_startup_time: no program at $binary" >&2; exit 1; }
for tool in wayland_startup_bench wayland_floor; do
  [[ -x $folder/$tool ]] || { echo "wayland_startup_time: no $tool in $folder (build the $tool target)" >&2; exit 1; }
done

for scale in 1 2; do
  "$folder/wayland_startup_bench" --scale "$scale" --runs "$runs" "$binary" "$folder/wayland_floor"
done
