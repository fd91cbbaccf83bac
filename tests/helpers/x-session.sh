# Shell helpers for a program's real window inside an Xvfb session (source this file).
#
#   start_window_manager           starts openbox and waits until it manages the screen;
#                                  its process id is in $wm
#   wait_for_window PID TITLE      waits until PID shows a window titled TITLE; its id in $id
#   close_window ID PID            closes the window as a user would; once PID quits (within
#                                  10 s) its exit status is in $status, else this fails

start_window_manager() {
    openbox > /dev/null 2>&1 &
    wm=$!
    for _ in $(seq 50); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && return 0
        sleep 0.1
    done
    return 1
}

# JUCE names its windows with WM_NAME only, which xwininfo's tree shows.
wait_for_window() {
    id=""
    for _ in $(seq 200); do
        kill -0 "$1" 2>/dev/null || return 1
        id=$(xwininfo -root -tree | grep "\"$2\"" | awk '{print $1}' | head -n1)
        [ -n "$id" ] && xwininfo -id "$id" | grep -q "IsViewable" && return 0
        sleep 0.05
    done
    return 1
}

close_window() {
    wmctrl -i -c "$1" || return 1
    for _ in $(seq 100); do
        kill -0 "$2" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$2" 2>/dev/null && return 1
    wait "$2"
    status=$?
}
