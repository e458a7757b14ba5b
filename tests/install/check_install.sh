#!/usr/bin/env bash
# Installs a build into a scratch DESTDIR, as a package build would, and checks
# what lands there: every file in its place, icons at their sizes, the
# desktop entry, AppStream metadata and manual page as their own tools read
# them, the licence where it is named and the package's recommended fonts;
# then that `make uninstall` (tools/uninstall.sh) leaves no file behind.
#
# Usage: check_install.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(dirname "$(realpath "$0")")
work=$(mktemp -d)
dest=$work/root
# The install rewrites the build's manifest: a real install's manifest is put
# back afterwards, so that `make uninstall` still removes that one.
manifest=$build/install_manifest.txt
[[ -f $manifest ]] && cp -p "$manifest" "$work/manifest"
restore() {
    if [[ -f $work/manifest ]]; then cp -p "$work/manifest" "$manifest"; else rm -f "$manifest"; fi
    rm -rf "$work"
}
trap restore EXIT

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

# The licence: MIT, named as each file's format names it.
copyright=$root/share/doc/velmora/copyright
grep -qx 'Copyright: 2026 the velmora developers' "$copyright" || fail "copyright names no copyright holder"
[[ $(grep -c '^License: Expat$' "$copyright") -eq 2 ]] || fail "copyright does not give the Expat licence and its text"
grep -q '<project_license>MIT</project_license>' "$root/share/metainfo/com.brevimark.velmora.metainfo.xml" ||
    fail "the AppStream metadata does not name the MIT licence"
grep -q 'MIT' <(zcat "$root/share/man/man1/velmora.1.gz") || fail "the manual page does not name the licence"

# The package recommends a face with the Japanese captions' characters.
grep -qxF 'set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-ipafont-gothic | fonts-noto-cjk")' "$build/CPackConfig.cmake" ||
    fail "the package does not recommend fonts-ipafont-gothic | fonts-noto-cjk"

# make uninstall: every file goes, and the program's own directory with them.
DESTDIR="$dest" "$here/../../tools/uninstall.sh" "$manifest" >/dev/null || fail "uninstall.sh failed"
left=$(find "$dest" ! -type d)
[[ -z $left ]] || fail "left after uninstalling: $left"
[[ ! -e $root/share/doc/velmora ]] || fail "share/doc/velmora is left after uninstalling"

[[ $failures -eq 0 ]] || exit 1
echo "install tree complete and valid, and uninstalled without a trace"
