#!/usr/bin/env bash
# Instructions per second of audio for each case of VornaRenderBenchmark, counted by callgrind
# over the timed bars only (the function renderTimedBar): a figure that, unlike CPU time, does
# not move with the load of a shared machine. Slow (valgrind runs the program some 50 times
# slower): a minute or two per case.
#
# Usage: render-instructions.sh <path to VornaRenderBenchmark> [benchmark filter (all cases)]
set -euo pipefail

benchmark=$1
filter=${2:-.}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

printf '%-50s %12s %22s\n' case bars "instructions per audio s"

for name in $("$benchmark" --benchmark_list_tests --benchmark_filter="$filter"); do
    valgrind --tool=callgrind --callgrind-out-file="$out/cg" --toggle-collect='*renderTimedBar*' \
        "$benchmark" --benchmark_filter="^${name}\$" --benchmark_format=csv > "$out/csv" 2> /dev/null

    # The CSV's second column is the number of iterations, one bar (108544 frames) each.
    bars=$(awk -F, 'NR > 1 && $1 != "" { print $2; exit }' "$out/csv")
    ir=$(callgrind_annotate "$out/cg" 2> /dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')

    awk -v name="$name" -v ir="$ir" -v bars="$bars" \
        'BEGIN { printf "%-50s %12d %22.0f\n", name, bars, ir / bars / (108544 / 44100) }'
done
