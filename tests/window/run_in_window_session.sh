#!/usr/bin/env bash
# Runs a command inside its own Xvfb session with a window manager, as a desktop runs a
# program, and exits with the command's status.
#
# Usage: run_in_window_session.sh <command> [arguments...]
set -u

if [ -z "${VORNA_IN_XVFB:-}" ]; then
    export VORNA_IN_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

source "$(dirname "$0")/../helpers/x-session.sh"
start_window_manager || { echo "the window manager did not start"; exit 1; }

"$@"
status=$?

kill "$wm" 2>/dev/null
exit $status
