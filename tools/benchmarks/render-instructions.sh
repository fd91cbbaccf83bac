#!/usr/bin/env bash
# Instructions per second of audio for each case of VornaRenderBenchmark, counted by callgrind
# over the timed bars only (the function renderTimedBar): a figure that, unlike CPU time, does
# not move with the load of a shared machine. Every case renders a fixed number of bars
# (VORNA_RENDER_BARS), so that the count covers exactly the bars it is divided by: Google
# Benchmark left to itself first runs the loop to estimate how many iterations to time, and
# callgrind would count those bars too. The last lines compare the program's voices with
# JUCE's stock sampler voice, case by case. Slow (valgrind runs the program some 50 times
# slower): a minute or two per case.
#
# Usage: render-instructions.sh <path to VornaRenderBenchmark> [benchmark filter (all cases)] [bars (3)]
set -euo pipefail

benchmark=$1
filter=${2:-.}
bars=${3:-3}
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT

printf '%-50s %6s %26s\n' case bars "instructions per audio s"

for name in $("$benchmark" --benchmark_list_tests --benchmark_filter="$filter"); do
    VORNA_RENDER_BARS=$bars valgrind --tool=callgrind --callgrind-out-file="$out/cg" --toggle-collect='*renderTimedBar*' \
        "$benchmark" --benchmark_filter="^${name}\$" --benchmark_format=csv > "$out/csv" 2> /dev/null

    # The CSV's second column is the number of iterations, one bar (108544 frames) each.
    ran=$(awk -F, 'NR > 1 && $1 != "" { print $2; exit }' "$out/csv")

    if [ "$ran" != "$bars" ]; then
        echo "render-instructions.sh: $name ran $ran bars, not $bars" >&2
        exit 1
    fi

    ir=$(callgrind_annotate "$out/cg" 2> /dev/null | awk '/PROGRAM TOTALS/ { gsub(",", "", $1); print $1 }')

    awk -v name="$name" -v ir="$ir" -v bars="$bars" \
        'BEGIN { printf "%-50s %6d %26.0f\n", name, bars, ir / bars / (108544 / 44100) }' | tee -a "$out/table"
done

# ProgramVoices against StockSamplerVoice for each case that ran both.
awk '{ split ($1, part, "/"); key = part[1] "/" part[2]; perSecond[key, part[3]] = $3; cases[key] = 1 }
     END {
         for (key in cases)
             if (perSecond[key, "StockSamplerVoice"] > 0 && perSecond[key, "ProgramVoices"] > 0)
                 printf "%-50s %33.2f\n", key " program/stock", perSecond[key, "ProgramVoices"] / perSecond[key, "StockSamplerVoice"]
     }' "$out/table" | sort
