#!/usr/bin/env bash
# Runs VornaLiveBenchmark (the instrument in a real window under the controller's heaviest
# stream, see LiveWindowBenchmark.cpp) under its own Xvfb with openbox, as the program runs on
# a desktop, and prints its report. Run it a few times: the figures move with the machine's load,
# which the report gives.
#
# Usage: live-window.sh <path to VornaLiveBenchmark> [seconds (20)]
set -u

benchmark=$1
export VORNA_LIVE_SECONDS=${2:-20}

if [ -z "${VORNA_IN_XVFB:-}" ]; then
    export VORNA_IN_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

source "$(dirname "$0")/../../tests/helpers/x-session.sh"
start_window_manager

"$benchmark" --benchmark_counters_tabular=true
rc=$?

kill "$wm" 2>/dev/null
exit $rc
