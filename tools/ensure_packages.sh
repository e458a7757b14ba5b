#!/usr/bin/env bash
# Installs the Debian packages named on the command line that are missing.
# As root it runs apt-get; otherwise it prints the command to run and stops.
# With --no-install-recommends first, the packages come without the ones
# they only recommend (KWin's recommends are a whole desktop).
set -euo pipefail
apt_options=()
if [[ "${1:-}" == "--no-install-recommends" ]]; then
    apt_options+=("$1")
    shift
fi
missing=()
for pkg in "$@"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0
if [[ $(id -u) -eq 0 ]]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${apt_options[@]}" "${missing[@]}"
else
    echo "Missing packages. Run:"
    echo "  sudo apt-get install -y ${apt_options[*]}${apt_options[*]:+ }${missing[*]}"
    exit 1
fi
