#!/usr/bin/env bash
# Makes a corpus of damaged WAV files from sound seed files, for the loader's test: every
# seed cut short at many lengths; every header field the loader or the WAV reader depends on
# set to extreme values; non-finite values in the float seeds; empty and near-empty files;
# folders named like a sample. Uses only bash and coreutils, and writes the same bytes on
# every run.
#
# Usage: make-damaged-wavs.sh <output folder> <seed.wav>...
set -euo pipefail

out=$1
shift
rm -rf "$out"
mkdir -p "$out"

# Files are built in bash as strings of \xHH escapes, four characters a byte, and written
# with the printf builtin: a few processes per seed rather than a few per file.
write() { printf '%b' "$1" > "$out/$2"; }

# The little-endian value $1 in $2 bytes, escaped, into $field.
le() {
    local i b
    field=""
    for ((i = 0; i < $2; ++i)); do
        printf -v b '\\x%02x' $((($1 >> (8 * i)) & 255))
        field+=$b
    done
}

u32s=(0 1 2 7999 8000 22050 384000 384001 2147483647 2147483648 4294967295)
u16s=(0 1 2 3 7 8 12 16 17 24 32 33 64 255 32768 65535)
tags=(0 1 2 3 6 7 65534 65535)

for seed in "$@"; do
    name=$(basename "$seed" .wav)
    bytes=$(od -An -v -tx1 "$seed" | tr -d ' \n' | sed 's/../\\x&/g')
    size=$((${#bytes} / 4))

    # The offset of the first chunk id $1, or -1.
    offset() { local at; at=$(grep -obUa -- "$1" "$seed" | head -n1 | cut -d: -f1); echo "${at:--1}"; }
    fmt=$(offset 'fmt ')
    data=$(offset 'data')

    # Cut short: every length within the headers, then every seventh byte to the end.
    for ((cut = 0; cut < size; cut += (cut < 80 ? 1 : 7))); do
        write "${bytes:0:cut * 4}" "$name-cut-$cut.wav"
    done

    # One field at a time set to a value: name, offset, value, size in bytes.
    variant() {
        (($2 >= 0 && $2 + $4 <= size)) || return 0
        le "$3" "$4"
        write "${bytes:0:$2 * 4}$field${bytes:($2 + $4) * 4}" "$name-$1-$3.wav"
    }

    for v in "${u32s[@]}"; do
        variant riff-size 4 "$v" 4
        variant rate $((fmt + 12)) "$v" 4
        variant byte-rate $((fmt + 16)) "$v" 4
        variant data-size $((data + 4)) "$v" 4
        variant fmt-size $((fmt + 4)) "$v" 4
    done

    for v in "${u16s[@]}"; do
        variant channels $((fmt + 10)) "$v" 2
        variant block-align $((fmt + 20)) "$v" 2
        variant bits $((fmt + 22)) "$v" 2
        variant cb-size $((fmt + 24)) "$v" 2
    done

    for v in "${tags[@]}"; do
        variant format $((fmt + 8)) "$v" 2
        # For the extensible seeds, the sub-format code of the GUID.
        variant sub-format $((fmt + 32)) "$v" 2
    done

    # Not a number and both infinities as the first and the last value of a float seed.
    if [[ $name == *float* ]]; then
        dataSize=$((16#${bytes:(data + 7) * 4 + 2:2}${bytes:(data + 6) * 4 + 2:2}${bytes:(data + 5) * 4 + 2:2}${bytes:(data + 4) * 4 + 2:2}))
        for bits in 2143289344 2139095040 4286578688; do
            variant first-value $((data + 8)) "$bits" 4
            variant last-value $((data + 8 + dataSize - 4)) "$bits" 4
        done
    fi
done

# Nothing, or almost nothing, of a RIFF file.
write '' empty.wav
write 'RIFF' riff-only.wav
write 'RIFF\x04\x00\x00\x00WAVE' riff-wave-only.wav
write 'RIFF\xff\xff\xff\xffWAVEfmt \xff\xff\xff\xff' fmt-claims-everything.wav

# Folders named like a sample: an empty one, and one holding a sound seed.
mkdir -p "$out/folder-named-like-a-sample.wav" "$out/folder-with-a-sample.wav"
cp "$1" "$out/folder-with-a-sample.wav/inside.wav"

echo "make-damaged-wavs: $(find "$out" -name '*.wav' | wc -l) entries in $out"
