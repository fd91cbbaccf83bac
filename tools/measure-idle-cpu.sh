#!/usr/bin/env bash
# Measures the CPU the real program uses while it sits idle without the controller: it starts
# the program under its own Xvfb with openbox, lets it settle, then reads the program's user
# and system time from /proc over a measuring window and prints the share of one core.
#
# Usage: measure-idle-cpu.sh <path to VornaDemo> [settle seconds (5)] [measured seconds (30)]
#
# Prints one line: "idle CPU: X.XX% of a core over N s (user U ms, system S ms)". Run it on
# a quiet machine; the figure is the program's own time, so other load changes it little.
set -u

program=$1
settle=${2:-5}
measured=${3:-30}

if [ -z "${VORNA_IN_XVFB:-}" ]; then
    export VORNA_IN_XVFB=1
    exec xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$@"
fi

source "$(dirname "$0")/../tests/helpers/x-session.sh"
start_window_manager

log=$(mktemp)
"$program" >"$log" 2>&1 &
pid=$!
sleep "$settle"

if ! kill -0 "$pid" 2>/dev/null; then
    echo "measure-idle-cpu: the program ended early: $(cat "$log")" >&2
    kill "$wm" 2>/dev/null
    exit 1
fi

ticks=$(getconf CLK_TCK)
# Fields 14 and 15 of /proc/PID/stat (after the command name in parentheses): utime, stime.
times() { sed 's/.*) //' "/proc/$pid/stat" | awk '{print $12, $13}'; }

read -r u0 s0 < <(times)
t0=$(date +%s%N)
sleep "$measured"
read -r u1 s1 < <(times)
t1=$(date +%s%N)

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
kill "$wm" 2>/dev/null
rm -f "$log"

awk -v u=$((u1 - u0)) -v s=$((s1 - s0)) -v hz="$ticks" -v ns=$((t1 - t0)) 'BEGIN {
    wall = ns / 1e9
    printf "idle CPU: %.2f%% of a core over %.1f s (user %d ms, system %d ms)\n",
           100 * (u + s) / hz / wall, wall, 1000 * u / hz, 1000 * s / hz
}'
