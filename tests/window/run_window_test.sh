#!/usr/bin/env bash
# Starts the real program in a real window and closes it as a user would.
#
# Runs under its own Xvfb with openbox (a bare X server lacks the window manager atoms
# JUCE needs), finds the one window titled "Vorna Demo Lab", checks its size and a
# few pixels of the surface, clicks the surface (xdotool) to bring up the credits panel
# over the plug-in prompt, drags it along and clicks it away, closes the window through
# the window manager and expects the program to exit with 0. Also checks that without a
# display the program refuses to start with one line on standard error.
#
# Usage: run_window_test.sh <path to VornaDemo>   (re-executes itself under xvfb-run)
# VORNA_SCREENSHOT and VORNA_OVERLAY_SCREENSHOT keep the window as first shown and with
# the credits panel up.
set -u

program=$1

if [ -z "${VORNA_IN_XVFB:-}" ]; then
    # Without a display: one clear line, a non-zero exit, no crash.
    err=$(env -u DISPLAY "$program" 2>&1 >/dev/null)
    rc=$?
    if [ "$rc" -eq 0 ] || [ "$rc" -ge 128 ]; then
        echo "FAIL: without a display the program exited with $rc"; exit 1
    fi
    if [ "$(printf '%s\n' "$err" | wc -l)" -ne 1 ] || ! grep -q "display" <<<"$err"; then
        echo "FAIL: without a display expected one line about the display, got: $err"; exit 1
    fi
    echo "ok: no display -> exit $rc: $err"

    export VORNA_IN_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

fail() { echo "FAIL: $*"; kill "${pid:-}" "${wm:-}" 2>/dev/null; exit 1; }

openbox >/dev/null 2>&1 &
wm=$!
for _ in $(seq 50); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    sleep 0.1
done

log=$(mktemp)
start=$(date +%s%N)
"$program" >"$log" 2>&1 &
pid=$!

# JUCE names its window with WM_NAME only, which xwininfo's tree shows.
id=""
for _ in $(seq 200); do
    kill -0 "$pid" 2>/dev/null || fail "the program ended early: $(cat "$log")"
    ids=$(xwininfo -root -tree | grep '"Vorna Demo Lab"' | awk '{print $1}')
    if [ -n "$ids" ]; then
        id=$(head -n1 <<<"$ids")
        # Mapped means shown.
        xwininfo -id "$id" | grep -q "IsViewable" && break
    fi
    sleep 0.05
done
[ -n "$id" ] || fail "no window titled \"Vorna Demo Lab\" appeared"
shown=$(date +%s%N)
echo "window shown after $(( (shown - start) / 1000000 )) ms"

count=$(xwininfo -root -tree | grep -c '"Vorna Demo Lab"')
[ "$count" -eq 1 ] || fail "expected one window titled \"Vorna Demo Lab\", found $count"

geometry=$(xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[ "$geometry" = "726x569" ] || fail "window is $geometry, expected 726x569 (a 20-pixel menu bar over 726x549)"

# Give it a moment to paint, then look at the surface under the menu bar.
sleep 1
kill -0 "$pid" 2>/dev/null || fail "the program ended while shown: $(cat "$log")"
shot=$(mktemp --suffix=.png)
import -window "$id" "$shot" 2>/dev/null || fail "could not take a screenshot"
[ -n "${VORNA_SCREENSHOT:-}" ] && cp "$shot" "$VORNA_SCREENSHOT"
pixel() { convert "$shot" -format "%[hex:p{$1,$2}]" info: | cut -c1-6; }
# Without a controller the plug-in prompt veils the surface: its dark body shows
# through as 0x04 to 0x06 and its grey top corners as 0x20 to 0x22.
near() { local v=$((16#${1:0:2})); [ "$v" -ge "$2" ] && [ "$v" -le "$3" ]; }
p=$(pixel 262 320); near "$p" 3 7 || fail "veiled surface body not at (262, 300) of the content, between a rotary and the pads: $p"
p=$(pixel 2 22); near "$p" 31 35 || fail "veiled grey corner not at the content's top-left: $p"
p=$(pixel 363 560); near "$p" 3 7 || fail "veiled surface body not at (363, 540) of the content, under the long slider: $p"
bright=$(convert "$shot" -crop 726x30+0+265 -colorspace Gray -format "%[fx:maxima]" info:)
awk "BEGIN { exit !($bright > 0.6) }" || fail "no prompt text in its line at the middle of the content"

# A click over the prompt brings the credits panel up at the pointer, above the veil:
# at content (300, 300) its top-left corner is (172, 216), and its far side, grey
# (0xD26C6C6C), is light where the veiled body was dark. Content y is window y - 20.
panel_at() { p=$(pixel "$1" $(( $2 + 20 ))); near "$p" 48 255; }
veiled_at() { p=$(pixel "$1" $(( $2 + 20 ))); near "$p" 3 7; }
click_at() { xdotool mousemove --window "$id" "$1" $(( $2 + 20 )) click 1; sleep 0.5; import -window "$id" "$shot" 2>/dev/null || fail "could not take a screenshot"; }

click_at 300 300
panel_at 412 366 || fail "no credits panel at (412, 366) of the content after a click at (300, 300): $p"
veiled_at 150 200 || fail "the veil changed outside the panel: $p"
[ -n "${VORNA_OVERLAY_SCREENSHOT:-}" ] && cp "$shot" "$VORNA_OVERLAY_SCREENSHOT"

# It follows the mouse, held inside the surface: to (600, 500) the corner is (464, 374).
xdotool mousemove --window "$id" 600 520; sleep 0.5
import -window "$id" "$shot" 2>/dev/null || fail "could not take a screenshot"
panel_at 704 524 || fail "the panel did not follow the mouse to corner (464, 374): $p"
veiled_at 262 300 || fail "the panel stayed where it was: $p"

# The next click hides it.
click_at 600 500
veiled_at 704 524 || fail "a second click did not hide the panel: $p"
rm -f "$shot"
echo "ok: a click shows the credits panel above the prompt, it follows the mouse, a click hides it"

# Close it as a user would and expect a clean exit.
wmctrl -i -c "$id" || fail "wmctrl could not close the window"
for _ in $(seq 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not quit within 10 s of closing its window"
wait "$pid"
rc=$?
kill "$wm" 2>/dev/null
[ "$rc" -eq 0 ] || fail "exit code $rc after closing the window: $(cat "$log")"
echo "ok: window shown, closed, exit code 0"
