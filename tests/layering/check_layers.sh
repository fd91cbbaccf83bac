#!/usr/bin/env bash
# The program's layers run one way: app/ creates and wires everything; surface/ and widgets/
# draw and call down into sound/ and device/; sound/ and device/ draw nothing and know
# nothing of the layers above them. This fails, naming each include, when sound/ or device/
# includes a header of app/, surface/ or widgets/, or a JUCE module that brings Component.
#
#   check_layers.sh [source root]     (default: the repository this script lives in)
set -euo pipefail

root="${1:-$(cd "$(dirname "$0")/../.." && pwd)}"
upper='"(app|surface|widgets)/'
gui='<juce_(gui_basics|gui_extra|audio_utils|opengl)/'

found=$(grep -n -E "^[[:space:]]*#[[:space:]]*include[[:space:]]*(${upper}|${gui})" \
            "$root"/sound/*.h "$root"/sound/*.cpp "$root"/device/*.h "$root"/device/*.cpp 2>/dev/null || true)

if [ -n "$found" ]; then
    echo "sound/ and device/ must not include the layers above them or a Component header:"
    echo "${found//$root\//}"
    exit 1
fi

echo "layers run one way: sound/ and device/ include nothing from app/, surface/, widgets/ or JUCE's GUI"
