#!/usr/bin/env bash
# Starts the real program in a real window and closes it as a user would.
#
# Runs under its own Xvfb with openbox (a bare X server lacks the window manager atoms
# JUCE needs), finds the one window titled "Vorna Demo Lab", checks its size and a
# few pixels of the surface, clicks the surface (xdotool) to bring up the credits panel
# over the plug-in prompt, drags it along and clicks it away, opens the Audio Settings
# from the keyboard (F10 and Alt+A, the arrow keys, Enter; Escape closes them), resizes
# the window to 1.5 times its size and looks at the surface scaled, closes the window
# through the window manager and expects the program to exit with 0. Then starts it by
# name through PATH, from another folder, through a symbolic link: it finds its samples
# and quits on Ctrl+Q with 0. Also checks that without a display the program refuses to
# start with one line on standard error. The settings file goes to a temporary folder.
#
# Usage: run_window_test.sh <path to VornaDemo>   (re-executes itself under xvfb-run)
# VORNA_SCREENSHOT, VORNA_OVERLAY_SCREENSHOT and VORNA_SCALED_SCREENSHOT keep the window as
# first shown, with the credits panel up and at 1.5 times its size.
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
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
start=$(date +%s%N)
"$program" >"$log" 2>&1 &
pid=$!

# The program's windows titled "Vorna Demo Lab": JUCE names its window with WM_NAME only,
# which xwininfo's tree shows; the window manager's own windows can carry the title too (its
# frame, its window list), so only those of the program's process (_NET_WM_PID) count.
program_windows() {
    local candidate
    for candidate in $(xwininfo -root -tree | grep '"Vorna Demo Lab"' | awk '{print $1}'); do
        xprop -id "$candidate" _NET_WM_PID 2>/dev/null | grep -q "= $pid\$" && echo "$candidate"
    done
}

# Prints the id of the program's window once it is mapped (shown); fails when the program
# ends first.
find_window() {
    local found
    for _ in $(seq 200); do
        kill -0 "$pid" 2>/dev/null || return 1
        found=$(program_windows | head -n1)
        if [ -n "$found" ] && xwininfo -id "$found" 2>/dev/null | grep -q "IsViewable"; then
            echo "$found"
            return 0
        fi
        sleep 0.05
    done
    return 1
}

# expect_clean_exit <what>: the program ends within 10 s of <what>, with exit code 0.
expect_clean_exit() {
    for _ in $(seq 100); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && fail "the program did not quit within 10 s of $1"
    wait "$pid"
    local rc=$?
    [ "$rc" -eq 0 ] || fail "exit code $rc after $1: $(cat "$log")"
}

id=$(find_window) || fail "no window titled \"Vorna Demo Lab\" appeared: $(cat "$log")"
shown=$(date +%s%N)
echo "window shown after $(( (shown - start) / 1000000 )) ms"

count=$(program_windows | wc -l)
[ "$count" -eq 1 ] || fail "expected one window titled \"Vorna Demo Lab\", found $count"

# The program keeps the size it opened at through its first two seconds, against a frame
# that can grow it as it first shows.
for _ in $(seq 60); do
    geometry=$(xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
    [ "$geometry" = "726x569" ] && break
    sleep 0.05
done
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
# On a busy machine the panel can take a while to show, or the first click can come before
# the window takes clicks: then once more.
for _ in $(seq 40); do panel_at 412 366 && break; sleep 0.1; import -window "$id" "$shot" 2>/dev/null; done
if ! panel_at 412 366; then
    echo "note: no credits panel after the first click; clicking again"
    click_at 300 300
fi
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

# The keyboard: F10 opens the Audio menu, three steps down reach "Audio Settings..."
# past the separator, Enter opens them, Escape closes them; the same with Alt+A.
settings_shown() { xwininfo -root -tree | grep -q '"Audio Settings"'; }
wait_for() { for _ in $(seq 100); do "$@" && return 0; sleep 0.05; done; return 1; }
# On a busy machine the menu can show after the arrows were sent: then the keys are sent
# again, from a closed menu, up to three times.
open_settings() {
    for _ in 1 2 3; do
        xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
        sleep 0.3
        xdotool key "$1"; sleep 0.5
        xdotool key Down Down Down; sleep 0.2
        xdotool key Return
        wait_for settings_shown && return 0
        xdotool key Escape; sleep 0.3; xdotool key Escape; sleep 0.5
    done
    return 1
}
for opener in F10 alt+a; do
    open_settings "$opener" || fail "$opener, Down x3, Return did not open the Audio Settings"
    sleep 0.3
    xdotool key Escape
    wait_for eval '! settings_shown' || fail "Escape did not close the Audio Settings"
done
echo "ok: F10 and Alt+A open the Audio menu; arrows and Return open the Audio Settings; Escape closes them"

# At 1.5 times its size the whole surface scales with the window: the veiled body and
# the grey corner where 1.5 times their places are, and the prompt's text line too.
xdotool windowsize "$id" 1089 844
for _ in $(seq 100); do
    [ "$(xwininfo -id "$id" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')" = "1089x844" ] && break
    sleep 0.05
done
sleep 1
import -window "$id" "$shot" 2>/dev/null || fail "could not take a screenshot"
# About one run in ten under Xvfb, the program does not hear of its new size (JUCE keeps the
# old one and the new part of the window stays blank): then the window is sized again, as a
# user would drag its corner again.
if ! near "$(pixel 544 830)" 3 7; then
    echo "note: the window did not take up its new size; sizing it again"
    xdotool windowsize "$id" 1000 780; sleep 0.5; xdotool windowsize "$id" 1089 844; sleep 1.5
    import -window "$id" "$shot" 2>/dev/null || fail "could not take a screenshot"
fi
[ -n "${VORNA_SCALED_SCREENSHOT:-}" ] && cp "$shot" "$VORNA_SCALED_SCREENSHOT"
geometry=$(identify -format "%wx%h" "$shot")
[ "$geometry" = "1089x844" ] || fail "the window did not grow to 1089x844 but is $geometry"
p=$(pixel 393 470); near "$p" 3 7 || fail "veiled surface body not at 1.5 x (262, 300) of the content: $p"
p=$(pixel 3 23); near "$p" 31 35 || fail "veiled grey corner not at the scaled content's top-left: $p"
p=$(pixel 544 830); near "$p" 3 7 || fail "veiled surface body not at 1.5 x (363, 540) of the content: $p"
bright=$(convert "$shot" -crop 1089x45+0+387 -colorspace Gray -format "%[fx:maxima]" info:)
awk "BEGIN { exit !($bright > 0.6) }" || fail "no prompt text at 1.5 times its place"
bright=$(convert "$shot" -crop 1089x45+0+$((265 + 20)) -colorspace Gray -format "%[fx:maxima]" info:)
awk "BEGIN { exit !($bright < 0.5) }" || fail "the prompt's text is still at its unscaled place"
# The credits panel opens in surface coordinates: a click at 1.5 x (300, 300).
xdotool mousemove --window "$id" 450 470 click 1; sleep 0.5
import -window "$id" "$shot" 2>/dev/null || fail "could not take a screenshot"
p=$(pixel 618 569); near "$p" 48 255 || fail "no credits panel at 1.5 x (412, 366) after a click at 1.5 x (300, 300): $p"
xdotool click 1
panel_gone() { import -window "$id" "$shot" 2>/dev/null; p=$(pixel 618 569); ! near "$p" 48 255; }
wait_for panel_gone || fail "a second click did not hide the credits panel: $p"
echo "ok: at 1.5 times the size the surface is drawn at 1.5 times, the credits panel with it"

# Without the controller the prompt offers the demo: a click on "or watch the demo", under its
# line, plays it in the window as if the controller sent it, and the veil goes. Closing the
# window while it plays still ends the program cleanly.
unveiled() { import -window "$id" "$shot" 2>/dev/null; p=$(pixel 393 470); ! near "$p" 3 7; }
# On a busy machine a click that follows the last one closely can be lost: then the user
# clicks again, once.
sleep 0.5
xdotool mousemove --window "$id" 544 450 click 1
if ! wait_for unveiled; then
    echo "note: the demo did not start on the first click; clicking again"
    xdotool mousemove --window "$id" 544 450 click 1
    wait_for unveiled || fail "a click on \"or watch the demo\" at 1.5 x (363, 287) did not play the demo: $p"
fi
rm -f "$shot"
echo "ok: \"or watch the demo\" plays the demo in the window and the prompt goes"

# Close it as a user would and expect a clean exit.
wmctrl -i -c "$id" || fail "wmctrl could not close the window"
expect_clean_exit "closing the window"
grep -q "sample" "$log" && fail "the program complained about its samples: $(cat "$log")"
echo "ok: window shown, closed, exit code 0"

# Started by name through PATH from another folder, as a desktop entry starts it, through
# a symbolic link: it finds its samples beside the real program, and Ctrl+Q quits.
bin=$(mktemp -d)
elsewhere=$(mktemp -d)
ln -s "$(readlink -f "$program")" "$bin/VornaDemo"
(cd "$elsewhere" && PATH="$bin:$PATH" exec VornaDemo) >"$log" 2>&1 &
pid=$!
id=$(find_window) || fail "no window from the program started through PATH: $(cat "$log")"
sleep 1
grep -q "sample" "$log" && fail "started through PATH from $elsewhere, the program did not find its samples: $(cat "$log")"
xdotool windowactivate --sync "$id" 2>/dev/null || xdotool windowfocus --sync "$id"
sleep 0.3
xdotool key ctrl+q
expect_clean_exit "Ctrl+Q"
kill "$wm" 2>/dev/null
rm -rf "$bin" "$elsewhere" "$XDG_CONFIG_HOME"
echo "ok: started by name through PATH from another folder it finds its samples; Ctrl+Q quits with exit code 0"
