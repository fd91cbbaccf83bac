#!/usr/bin/env bash
# The program's layers are libraries that each see only their own folders and those below them
# (cmake/VornaLayers.cmake). This checks, in a built tree, what that promises:
#
#  1. every file that includes a JUCE header is compiled with the same JUCE settings, so that
#     no JUCE class or inline function differs between two libraries;
#  2. an include that runs up the layers does not compile: each probe below is compiled with
#     the very command of one of the layer's own sources, and must fail to find its header
#     (while the layer's own header, compiled the same way, must compile);
#  3. the test programs of the layers that do not draw hold no code of JUCE's GUI modules;
#  4. the offline engine reaches the device link through its port interface only, and names
#     no timer, no menu item and no colour of the program.
#
#   check_layers.sh <build tree> <test program without GUI>...
set -euo pipefail

build=$1
repository=$(cd "$(dirname "$0")/../.." && pwd)
shift
programs=("$@")
commands="$build/compile_commands.json"

# A layer's own source, a light header of that layer that its command must compile (so that a
# missing header below means the probe, not the command, is at fault), and an include from a
# layer above it or of JUCE's GUI, which must not compile.
probes=(
    "clock/Clock.cpp              clock/ClockTime.h      <juce_core/juce_core.h>"
    "clock/Clock.cpp              clock/ClockTime.h      \"sound/PadValues.h\""
    "clock/Clock.cpp              clock/ClockTime.h      \"device/MidiPorts.h\""
    "device/MidiManager.cpp       device/SourceLevel.h   \"sound/AudioEngine.h\""
    "device/MidiManager.cpp       device/SourceLevel.h   \"surface/VornaGraph.h\""
    "device/MidiManager.cpp       device/SourceLevel.h   <juce_gui_basics/juce_gui_basics.h>"
    "performance/TakeFile.cpp     performance/TakeFile.h \"sound/AudioEngine.h\""
    "performance/TakeFile.cpp     performance/TakeFile.h \"app/Instrument.h\""
    "performance/TakeFile.cpp     performance/TakeFile.h <juce_gui_basics/juce_gui_basics.h>"
    "sound/AudioEngine.cpp        sound/BeatGrid.h       <juce_gui_basics/juce_gui_basics.h>"
    "sound/AudioEngine.cpp        sound/BeatGrid.h       <juce_graphics/juce_graphics.h>"
    "sound/AudioEngine.cpp        sound/BeatGrid.h       \"surface/Pad.h\""
    "sound/AudioEngine.cpp        sound/BeatGrid.h       \"widgets/Drawing.h\""
    "sound/AudioEngine.cpp        sound/BeatGrid.h       \"app/Instrument.h\""
    "surface/VornaGraph.cpp       surface/ElementKinds.h \"app/Instrument.h\""
    "widgets/Drawing.cpp          surface/ElementKinds.h \"app/MainAppWindow.h\""
    "app/Instrument.cpp           clock/ClockTime.h      \"offline/OfflineRenderer.h\""
    "offline/OfflineRenderer.cpp  offline/RenderTime.h   \"surface/VornaGraph.h\""
    "offline/OfflineRenderer.cpp  offline/RenderTime.h   \"widgets/Drawing.h\""
)

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# One line per compile command: file, directory and the command, as the shell would read it.
readEntries() {
    awk '/"directory":/ { d = $0 } /"command":/ { c = $0 } /"file":/ { f = $0; print f "\t" d "\t" c }' "$commands" |
        sed -E 's/^ *"file": "([^"]*)",?\t *"directory": "([^"]*)",?\t *"command": "(.*)",?$/\1\t\2\t\3/' |
        sed -E 's/\\\\/\x01/g; s/\\"/"/g; s/\x01/\\/g'
}

probeDir=$(mktemp -d)
trap 'rm -rf "$probeDir"' EXIT
readEntries > "$probeDir/entries"
entries() { cat "$probeDir/entries"; }

#===================================================================================================
# 1. One set of JUCE settings.
declare -A settingsOf
while IFS=$'\t' read -r file _ command; do
    eval "set -- $command"
    settings=$(printf '%s\n' "$@" | grep -E '^-D(JUCE_|LINUX|_?N?DEBUG)' | sort -u | tr '\n' ' ' || true)
    [[ "$settings" == *-DJUCE_* ]] && settingsOf["$settings"]+="$file "
done < <(entries)

if [[ ${#settingsOf[@]} -ne 1 ]]; then
    fail "the JUCE settings differ between files:"
    for settings in "${!settingsOf[@]}"; do
        echo "  $settings"
        echo "    in: ${settingsOf[$settings]}"
    done
else
    echo "ok: one set of JUCE settings in $(wc -w <<< "${settingsOf[*]}") files"
fi

#===================================================================================================
# 2. Includes that run up do not compile.

# compiles <source of a layer> <include line>; succeeds when the include compiles there.
compilesIn() {
    local source=$1 include=$2 entry file directory command
    entry=$(entries | awk -F'\t' -v s="/$source" 'substr($1, length($1) - length(s) + 1) == s' | head -1)

    if [[ -z "$entry" ]]; then
        echo "no compile command for $source" > "$probeDir/log"
        return 2
    fi

    IFS=$'\t' read -r file directory command <<< "$entry"
    eval "set -- $command"

    local args=() skip=0
    for arg in "$@"; do
        if [[ $skip -eq 1 ]]; then skip=0; continue; fi
        case $arg in
            -o|-c) skip=1 ;;
            *) args+=("$arg") ;;
        esac
    done

    printf '#include %s\n' "$include" > "$probeDir/probe.cpp"
    (cd "$directory" && "${args[@]}" -fsyntax-only "$probeDir/probe.cpp") > "$probeDir/log" 2>&1
}

declare -A checkedOwn
for probe in "${probes[@]}"; do
    read -r source own include <<< "$probe"

    if [[ -z "${checkedOwn[$source]:-}" ]]; then
        checkedOwn[$source]=1

        if ! compilesIn "$source" "\"$own\""; then
            fail "$source's own header $own does not compile with its command:"
            sed 's/^/  /' "$probeDir/log" | head -5
            continue
        fi
    fi

    if compilesIn "$source" "$include"; then
        fail "$source can include $include"
    elif grep -q "fatal error: .*: No such file or directory" "$probeDir/log"; then
        echo "ok: $source cannot include $include ($(grep -o 'fatal error: .*' "$probeDir/log" | head -1))"
    else
        fail "$source including $include failed for another reason than a missing header:"
        sed 's/^/  /' "$probeDir/log" | head -5
    fi
done

#===================================================================================================
# 3. No GUI code in the programs that do not draw.
for program in "${programs[@]}"; do
    gui=$(nm -C "$program" | grep -cE ' juce::(Component|Graphics|Desktop|Image)::' || true)

    if [[ "$gui" -ne 0 ]]; then
        fail "$program holds $gui symbols of JUCE's GUI modules"
    else
        echo "ok: $(basename "$program") holds no code of JUCE's GUI modules"
    fi
done

#===================================================================================================
# 4. The offline engine talks to the Instrument and the output stage only.
found=$(grep -nE '#include "device/' "$repository"/offline/*.h "$repository"/offline/*.cpp | grep -v '"device/MidiPorts.h"' || true)
found+=$(grep -nE 'MenuBarObject|ItemId|[Tt]imer|Drawing::|Colour' "$repository"/offline/*.h "$repository"/offline/*.cpp || true)

if [[ -n "$found" ]]; then
    fail "the offline engine reaches past the Instrument and the output stage:"
    echo "${found//$repository\//}"
else
    echo "ok: the offline engine reaches the device link through MidiPorts only, and names no timer, menu item or colour"
fi

exit $((failures > 0))
