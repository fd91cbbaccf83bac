#!/usr/bin/env bash
# The Debian package made from a built tree: built with CPack, its file list checked, lintian
# with no error or warning, then unpacked into a temporary root and the program started from
# there by name (through PATH) under Xvfb with a window manager: its window must show, it must
# find its sample set (no line about missing samples), and it must close with exit status 0.
#
#   check_package.sh <build tree> [--without-start]
#
# --without-start leaves out starting the program (for a program that cannot yet find its
# sample set when started by name).
set -euo pipefail

build=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)

if [ -z "${VORNA_IN_XVFB:-}" ]; then
    echo "=== package: building"
    rm -f "$build"/vornademo_*.deb
    (cd "$build" && cpack -G DEB > cpack.log 2>&1) || { cat "$build/cpack.log"; exit 1; }
    package=$(ls "$build"/vornademo_*.deb)
    echo "$(basename "$package"): $(du -h "$package" | cut -f1)"
    dpkg-deb -I "$package" | sed -n 's/^ Depends: /depends: /p'

    # The files: the install tree's list under /usr, the sample set's sounds counted.
    listed=$(dpkg-deb -c "$package" | grep -v '^d' | sed -E 's/^(\S+\s+){5}//; s|^\./usr/||' \
                 | grep -vE '^share/vornademo/audio/.*\.wav$' | LC_ALL=C sort)
    expected=$(LC_ALL=C sort "$here/installed-files.txt")
    if [[ "$listed" != "$expected" ]]; then
        echo "FAIL: the package's files differ from tests/install/installed-files.txt (< expected, > packaged):"
        diff <(echo "$expected") <(echo "$listed") || true
        exit 1
    fi
    sounds=$(dpkg-deb -c "$package" | grep -cE '/usr/share/vornademo/audio/.*\.wav$')
    [[ "$sounds" -eq 66 ]] || { echo "FAIL: the package holds $sounds sounds, not 64 pads, the cheer and the loop"; exit 1; }
    echo "ok: $(dpkg-deb -c "$package" | grep -cv '^d') files, each in its place"

    echo "=== package: lintian"
    lintian --fail-on error,warning "$package" 2> >(grep -v "running with root privileges" >&2)
    echo "ok: lintian reports no error and no warning"

    root=$(mktemp -d "${TMPDIR:-/tmp}/vorna-package.XXXXXX")
    trap 'rm -rf "$root"' EXIT
    dpkg-deb -x "$package" "$root"
    [ -x "$root/usr/bin/VornaDemo" ] && [ -x "$root/usr/bin/vorna-render" ] || { echo "FAIL: nothing to start in the package"; exit 1; }

    if [ "${2-}" = "--without-start" ]; then
        echo "=== package: unpacked; starting the program left out (--without-start)"
        exit 0
    fi

    echo "=== package: started by name from the unpacked tree"
    export VORNA_IN_XVFB=1 VORNA_PACKAGE_ROOT="$root" PATH="$root/usr/bin:$PATH"
    xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
    exit
fi

set +e
source "$here/../helpers/x-session.sh"
fail() { echo "FAIL: $*"; kill "${pid:-}" "${wm:-}" 2>/dev/null; exit 1; }

start_window_manager || fail "openbox did not start"
[ "$(command -v VornaDemo)" = "$VORNA_PACKAGE_ROOT/usr/bin/VornaDemo" ] || fail "VornaDemo on PATH is $(command -v VornaDemo)"
log=$(mktemp)
(cd / && exec VornaDemo) > "$log" 2>&1 &
pid=$!

wait_for_window "$pid" "Vorna Demo Lab" || fail "no window titled \"Vorna Demo Lab\" appeared: $(cat "$log")"
sleep 1

if grep -iE "sample|\.wav|audio/" "$log"; then
    fail "the unpacked program did not find its sample set"
fi

close_window "$id" "$pid" || fail "the program did not quit within 10 s of closing its window"
kill "$wm" 2>/dev/null
[ "$status" -eq 0 ] || fail "the program exited with $status when its window was closed: $(cat "$log")"
echo "ok: VornaDemo started by name from the unpacked package, found its sample set and closed with 0"
