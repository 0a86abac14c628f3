#!/bin/sh
# Installs the Debian 12 packages that building and testing need. Runs apt-get as root,
# through sudo when started by another user; set KELVO_SKIP_APT=1 to skip it.
set -eu
[ "${KELVO_SKIP_APT:-0}" = 1 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update
$SUDO apt-get install -y --no-install-recommends \
    build-essential cmake pkg-config git ca-certificates \
    juce-modules-source fst-dev \
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev \
    libxinerama-dev libxcursor-dev libxext-dev libgl-dev \
    libgtest-dev libbenchmark-dev clang libclang-rt-14-dev \
    xvfb xauth libxtst-dev openbox \
    ninja-build ladspa-sdk
