#!/usr/bin/env bash
# Checks a built package: lintian finds no error, its fields and licence are
# as meant, and (as root) the package installs with dpkg, the installed
# program puts its window up under Xvfb and ends on Esc, and the package
# removes again leaving none of its files. Its own files live in a scratch
# directory removed at the end.
#
# Usage: check_deb.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
work=$(mktemp -d)
# What is to be undone at the end, in order: the commands are added as the
# check goes on.
undo=()
cleanup() {
    local step
    for step in "${undo[@]}"; do eval "$step" || true; done
    rm -rf "$work"
}
trap cleanup EXIT

echo "== lintian"
lintian --fail-on error --info "$deb"

echo "== fields and licence"
recommends=$(dpkg-deb -f "$deb" Recommends)
[[ $recommends == "fonts-ipafont-gothic | fonts-noto-cjk" ]] || { echo "FAIL: Recommends: $recommends"; exit 1; }
maintainer=$(dpkg-deb -f "$deb" Maintainer)
[[ $maintainer == "velmora developers <"*">" ]] || { echo "FAIL: Maintainer: $maintainer"; exit 1; }
dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/velmora/copyright | grep -qx 'License: Expat' ||
    { echo "FAIL: the copyright file does not give the Expat licence"; exit 1; }

if [[ $(id -u) -ne 0 ]]; then
    echo "Not root: the install, run and removal check is left out."
    exit 0
fi
package=$(dpkg-deb -f "$deb" Package)
if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "ok installed"; then
    echo "$package is installed already; remove it first."
    exit 1
fi
mapfile -t files < <(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}')

echo "== dpkg -i"
dpkg -i "$deb"
installed_ok=1
undo+=('[[ $installed_ok -eq 1 ]] && dpkg -r "$package" >/dev/null')

echo "== the installed program under Xvfb"
# Xvfb picks a free display itself and writes its number once it accepts
# connections.
: >"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
undo=("kill $xvfb 2>/dev/null; wait $xvfb 2>/dev/null" "${undo[@]}")
number=
for _ in $(seq 150); do
    read -r number <"$work/display" && [[ $number =~ ^[0-9]+$ ]] && break
    number=
    kill -0 $xvfb 2>/dev/null || break
    sleep 0.1
done
[[ -n $number ]] || { echo "FAIL: Xvfb did not start: $(cat "$work/xvfb.log")"; exit 1; }
display=:$number
WAYLAND_DISPLAY= DISPLAY=$display /usr/bin/velmora 2>"$work/velmora.err" &
app=$!
window=""
for _ in $(seq 100); do
    window=$(DISPLAY=$display xdotool search --classname '^velmora$' 2>/dev/null | head -1 || true)
    [[ -n $window ]] && break
    sleep 0.1
done
[[ -n $window ]] || { echo "FAIL: no window"; kill $app; exit 1; }
geometry=$(DISPLAY=$display xwininfo -id "$window" | awk '/Width:|Height:/ {printf "%s ", $2}')
echo "window $window, $geometry(the screen is 1024 768)"
DISPLAY=$display xdotool key Escape
for _ in $(seq 50); do kill -0 $app 2>/dev/null || break; sleep 0.1; done
if kill -0 $app 2>/dev/null; then echo "FAIL: still running after Esc"; kill $app; exit 1; fi
wait $app && status=0 || status=$?
[[ $status -eq 0 && ! -s $work/velmora.err ]] || { echo "FAIL: status $status, $(cat "$work/velmora.err")"; exit 1; }
[[ $geometry == "1024 768 " ]] || { echo "FAIL: not maximised"; exit 1; }

echo "== dpkg -r"
dpkg -r "$package"
installed_ok=0
for file in "${files[@]}"; do
    [[ ! -e $file ]] || { echo "FAIL: $file is left after removal"; exit 1; }
done
echo "package installs, runs and removes cleanly"
