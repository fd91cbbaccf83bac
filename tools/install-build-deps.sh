#!/usr/bin/env bash
# Installs what building, running and testing the program needs on Debian 12. Run as root.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
    echo "install-build-deps.sh: run as root (it uses apt-get)" >&2
    exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update -q
apt-get install -y -q --no-install-recommends \
    build-essential cmake ninja-build pkg-config ccache \
    juce-modules-source \
    libasound2-dev libfreetype-dev libfontconfig1-dev libcurl4-openssl-dev \
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev libxrender-dev \
    libgl-dev libpng-dev libjpeg-dev \
    fonts-dejavu-core \
    googletest libgtest-dev libbenchmark-dev \
    clang libclang-rt-14-dev \
    xvfb xauth openbox wmctrl x11-utils xdotool imagemagick \
    sox valgrind \
    libjack-jackd2-dev \
    hydrogen-drumkits
