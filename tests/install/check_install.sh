#!/usr/bin/env bash
# Installs a build into a scratch DESTDIR, as a package build would, and checks
# what lands there: every file in its place, icons at their sizes, and the
# desktop entry, AppStream metadata and manual page as their own tools read them.
#
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
build=$1
dest=$(mktemp -d)
trap 'rm -rf "$dest"' EXIT

DESTDIR="$dest" cmake --install "$build" --prefix /usr >/dev/null
root=$dest/usr
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

for file in bin/velmora share/applications/velmora.desktop \
            share/metainfo/com.brevimark.velmora.metainfo.xml share/man/man1/velmora.1.gz \
            share/doc/velmora/copyright share/doc/velmora/changelog.gz; do
    [[ -f $root/$file ]] || fail "missing $file"
done
[[ -x $root/bin/velmora ]] || fail "bin/velmora is not executable"

for size in 16 24 32 48 64 128 256; do
    icon=$root/share/icons/hicolor/${size}x${size}/apps/velmora.png
    if [[ ! -f $icon ]]; then
        fail "missing the ${size} px icon"
        continue
    fi
    description=$(file -b "$icon")
    [[ $description == "PNG image data, $size x $size, 8-bit/color RGBA"* ]] ||
        fail "the ${size} px icon is $description"
done

desktop=$root/share/applications/velmora.desktop
desktop-file-validate "$desktop" || fail "desktop-file-validate"
for line in Exec=velmora Icon=velmora Terminal=false 'Comment[ja]='; do
    grep -q "^${line//[/\\[}" "$desktop" || fail "the desktop entry has no $line"
done
appstreamcli validate-tree --no-net "$dest" || fail "appstreamcli validate-tree"

# The manual page renders without a warning from groff.
warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$root/share/man/man1/velmora.1.gz" 2>&1 >/dev/null)
[[ -z $warnings ]] || fail "man reports: $warnings"

[[ $failures -eq 0 ]] || exit 1
echo "install tree complete and valid"
