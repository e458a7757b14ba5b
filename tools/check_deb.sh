#!/usr/bin/env bash
# Checks a built package: lintian finds no error, and (as root) the package
# installs with dpkg, the installed program puts its window up under Xvfb and
# ends on Esc, and the package removes again leaving none of its files.
#
# Usage: check_deb.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")

echo "== lintian"
lintian --fail-on error --info "$deb"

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
trap '[[ $installed_ok -eq 1 ]] && dpkg -r "$package" >/dev/null' EXIT

echo "== the installed program under Xvfb"
display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp &
xvfb=$!
trap '[[ $installed_ok -eq 1 ]] && dpkg -r "$package" >/dev/null; kill $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 50); do xdpyinfo -display "$display" >/dev/null 2>&1 && break; sleep 0.1; done
DISPLAY=$display /usr/bin/velmora 2>/tmp/velmora-check-deb.err &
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
[[ $status -eq 0 && ! -s /tmp/velmora-check-deb.err ]] || { echo "FAIL: status $status, $(cat /tmp/velmora-check-deb.err)"; exit 1; }
[[ $geometry == "1024 768 " ]] || { echo "FAIL: not maximised"; exit 1; }

echo "== dpkg -r"
dpkg -r "$package"
installed_ok=0
for file in "${files[@]}"; do
    [[ ! -e $file ]] || { echo "FAIL: $file is left after removal"; exit 1; }
done
echo "package installs, runs and removes cleanly"
