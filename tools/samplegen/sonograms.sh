#!/usr/bin/env bash
# Spectrograms of a built sample set, to look at: kick, snare, closed hat, a tonal hit and
# one bar of the loop, as PNG files (sox).
#
#   tools/samplegen/sonograms.sh <set folder> <output folder>
set -euo pipefail

if [ $# -ne 2 ]; then
    echo "usage: $0 <set folder> <output folder>" >&2
    exit 2
fi

set_folder=$1
out=$2
mkdir -p "$out"

draw() {
    local file=$1 name=$2 seconds=$3
    sox "$set_folder/$file" -n remix - trim 0 "$seconds" \
        spectrogram -x 900 -y 400 -z 90 -t "$name" -c "$file" -o "$out/$name.png"
    echo "$out/$name.png"
}

draw "pads/0/00 Kick.wav" kick 0.5
draw "pads/0/02 Snare.wav" snare 0.6
draw "pads/0/05 Closed Hat.wav" closed-hat 0.4
draw "pads/2/08 Marimba D.wav" tonal-marimba-d 1.0
draw "longSlider/Funky Drummer Groove 97.5 BPM.wav" loop-bar 2.4614
