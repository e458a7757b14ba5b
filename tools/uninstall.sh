#!/usr/bin/env bash
# Removes what `cmake --install` put in place, as its manifest lists it, and
# the program's own directories (share/doc/velmora) once they are empty.
# Directories shared with other programs (the icon theme's, the manual's) are
# left. The manifest's paths are without the install's DESTDIR: a staged
# install is removed with the same DESTDIR in the environment.
#
# Usage: [DESTDIR=...] uninstall.sh BUILD_DIR/install_manifest.txt
set -euo pipefail
manifest=${1:?usage: [DESTDIR=...] $0 BUILD_DIR/install_manifest.txt}
destdir=${DESTDIR:-}
if [[ ! -f $manifest ]]; then
    echo "uninstall: $manifest is missing: nothing was installed from this build" >&2
    exit 1
fi
# The manifest's last line has no line feed.
while IFS= read -r listed || [[ -n $listed ]]; do
    [[ -n $listed ]] || continue
    file=$destdir$listed
    if [[ -e $file || -L $file ]]; then
        rm -f -- "$file"
        echo "removed $file"
    fi
    directory=$(dirname -- "$file")
    if [[ $(basename -- "$directory") == velmora && -d $directory ]]; then
        rmdir --ignore-fail-on-non-empty -- "$directory"
    fi
done <"$manifest"
