#!/usr/bin/env bash
# The install tree as `cmake --install --strip` makes it from a built tree: every file in its
# place and nothing else, the desktop entry, metadata and manual pages valid, the programs
# stripped, and both programs run from there, finding their sample set by the installed
# layout.
#
#   check_install_tree.sh <build tree>
set -euo pipefail

build=$1
root=$(mktemp -d "${TMPDIR:-/tmp}/vorna-install-tree.XXXXXX")
trap 'rm -rf "$root"' EXIT
prefix=$root/usr
failures=0

fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

cmake --install "$build" --prefix "$prefix" --strip > /dev/null

# Every file but the sample set's sounds, which are checked by kind below.
expected=$(LC_ALL=C sort "$(dirname "$0")/installed-files.txt")
installed=$(cd "$prefix" && find . -mindepth 1 \( -type f -o -type l \) -printf '%P\n' | grep -vE '^share/vornademo/audio/.*\.wav$' | LC_ALL=C sort)

if [[ "$installed" != "$expected" ]]; then
    fail "the installed files differ from tests/install/installed-files.txt (< expected, > installed):"
    diff <(echo "$expected") <(echo "$installed") || true
fi

audio=$prefix/share/vornademo/audio
for bank in 0 1 2 3; do
    count=$(find "$audio/pads/$bank" -maxdepth 1 -name '*.wav' | wc -l)
    [[ "$count" -eq 16 ]] || fail "pad bank $bank holds $count samples, not 16"
done
[[ -f "$audio/buttons/cheer.wav" ]] || fail "no cheer"
ls "$audio/longSlider/"*"Funky Drummer"*.wav > /dev/null 2>&1 || fail "no drum loop"

# Icons of the sizes their folders name.
for icon in "$prefix"/share/icons/hicolor/*/apps/*.png; do
    size=$(basename "$(dirname "$(dirname "$icon")")")
    actual=$(file -b "$icon" | sed -nE 's/.*PNG image data, ([0-9]+) x ([0-9]+),.*/\1x\2/p')
    [[ "$actual" == "$size" ]] || fail "$icon is $actual pixels"
done

# What the desktop and the software centre read, where their validators are installed.
if command -v desktop-file-validate > /dev/null; then
    desktop-file-validate "$prefix/share/applications/org.vornademo.VornaDemo.desktop" || fail "desktop entry"
fi

if command -v appstreamcli > /dev/null; then
    appstreamcli validate --no-net "$prefix/share/metainfo/org.vornademo.VornaDemo.metainfo.xml" > /dev/null \
        || fail "metainfo: $(appstreamcli validate --no-net "$prefix/share/metainfo/org.vornademo.VornaDemo.metainfo.xml")"
fi

for page in "$prefix"/share/man/man1/*.1.gz; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null)
    [[ -z "$warnings" ]] || fail "$(basename "$page"): $warnings"
done

for program in VornaDemo vorna-render; do
    if readelf -S "$prefix/bin/$program" | grep -q '\.debug_info'; then
        fail "$program is not stripped"
    fi
done

# Run from the tree: the version without a display, and a render that finds the installed set.
version=$(env -u DISPLAY "$prefix/bin/VornaDemo" --version) || fail "VornaDemo --version failed"
[[ "$version" == "VornaDemo "* ]] || fail "VornaDemo --version said \"$version\""

(cd "$root" && env -u DISPLAY "$prefix/bin/vorna-render" "$prefix/share/vornademo/demo-performance.mid" \
    --midi-out "$root/sent.mid" 2> "$root/render.log") || fail "the installed vorna-render failed: $(cat "$root/render.log")"

if [[ $failures -ne 0 ]]; then
    exit 1
fi

echo "ok: the install tree holds $(cd "$prefix" && find . -type f | wc -l) files, each in its place"
