#!/usr/bin/env bash
# Installs what building, running and testing the program needs on Debian 12. Run as root.
#
#   tools/install-build-deps.sh             everything: the program, its tests, benchmarks,
#                                           sanitizer and window tests, and packaging checks
#   tools/install-build-deps.sh --program   only what building and running the program
#                                           needs; configure with -DVORNA_BUILD_TESTS=OFF
set -euo pipefail

usage="usage: install-build-deps.sh [--program]"

# Building and running the program: the compilers and build tools, Debian's JUCE and the
# libraries its modules use, the font the surface is drawn with, and the recorded drum kits
# that the sample set is made from.
program=(
    build-essential cmake ninja-build pkg-config ccache
    juce-modules-source
    libasound2-dev libfreetype-dev libfontconfig1-dev libcurl4-openssl-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev libxrender-dev
    libgl-dev libpng-dev libjpeg-dev
    libjack-jackd2-dev
    fonts-dejavu-core
    hydrogen-drumkits
)

# The test suite and the tools around it: GoogleTest and Google Benchmark; clang for the fuzz
# targets; Xvfb, a window manager and X tools for the window test; ImageMagick and sox for
# looking at pictures and sound; valgrind; the validators and packaging tools that check the
# install tree and the Debian package.
tests=(
    googletest libgtest-dev libbenchmark-dev
    clang libclang-rt-14-dev
    xvfb xauth openbox wmctrl x11-utils xdotool imagemagick
    sox valgrind
    desktop-file-utils appstream lintian dpkg-dev file man-db
)

case "${1-}" in
    "")        packages=("${program[@]}" "${tests[@]}") ;;
    --program) packages=("${program[@]}") ;;
    -h|--help) echo "$usage"; exit 0 ;;
    *)         echo "install-build-deps.sh: unknown option $1" >&2; echo "$usage" >&2; exit 2 ;;
esac

if [ "$(id -u)" -ne 0 ]; then
    echo "install-build-deps.sh: run as root (it uses apt-get)" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends "${packages[@]}"
