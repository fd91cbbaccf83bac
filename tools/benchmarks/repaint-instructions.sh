#!/usr/bin/env bash
# Instructions per repaint for each case of VornaRepaintBenchmark, counted by callgrind over
# the paints alone (the function paintOnce): a figure that, unlike CPU time, does not move
# with the load of a shared machine. To compare two builds (before and after a change), run
# it on each.
#
# Each case runs for at least the given time (0.05 s: under callgrind, a paint or a few). A
# longer time counts more paints, so that the shapes the window's renderer keeps are mostly
# found kept, as in a window that has been painting for a while.
#
# Usage: repaint-instructions.sh <path to VornaRepaintBenchmark> [benchmark filter (all cases)] [min time in s]
set -euo pipefail

benchmark=$1
filter=${2:-.}
min_time=${3:-0.05}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

printf '%-30s %10s %26s\n' case paints "instructions per repaint"

for name in $("$benchmark" --benchmark_list_tests --benchmark_filter="$filter"); do
    VORNA_COUNT_PAINTS=1 valgrind --tool=callgrind --callgrind-out-file="$out/cg" --toggle-collect='*paintOnce*' \
        "$benchmark" --benchmark_filter="^${name}\$" --benchmark_min_time="$min_time" > /dev/null 2> "$out/err"

    # Every paint, also those Google Benchmark makes while it chooses the number of iterations.
    paints=$(awk '/^paints: / { print $2 }' "$out/err")
    ir=$(callgrind_annotate "$out/cg" 2> /dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')

    awk -v name="$name" -v ir="$ir" -v paints="$paints" \
        'BEGIN { printf "%-30s %10d %26.0f\n", name, paints, ir / paints }'
done
