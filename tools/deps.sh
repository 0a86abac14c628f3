#!/bin/sh
# Installs the Debian 12 packages that building and testing need. Runs apt-get as root,
# through sudo when started by another user; set KELVO_SKIP_APT=1 to skip it. It waits up to
# KELVO_APT_LOCK_WAIT seconds (300) for another package run to let go of the package manager.
set -eu
[ "${KELVO_SKIP_APT:-0}" = 1 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# A fresh machine often installs its own updates in its first minutes: wait up to five minutes
# for the package manager's locks rather than stop at once. apt-get waits for the dpkg lock
# itself when told to, but not for the package lists' lock, so a refused update is tried again.
lock_wait="${KELVO_APT_LOCK_WAIT:-300}"
apt="$SUDO apt-get -o DPkg::Lock::Timeout=$lock_wait"
errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
waited=0
until $apt update 2>"$errors"; do
    if ! grep -q 'Could not get lock' "$errors" || [ "$waited" -ge "$lock_wait" ]; then
        cat "$errors" >&2
        exit 1
    fi
    if [ "$waited" -eq 0 ]; then
        echo "Waiting for the package lists' lock (another package run holds it)..."
    fi
    sleep 2
    waited=$((waited + 2))
done
cat "$errors" >&2
$apt install -y --no-install-recommends \
    build-essential cmake pkg-config git ca-certificates \
    juce-modules-source fst-dev \
    libasound2-dev libfreetype-dev libfontconfig1-dev libx11-dev libxrandr-dev \
    libxinerama-dev libxcursor-dev libxext-dev libgl-dev \
    libgtest-dev libbenchmark-dev clang libclang-rt-14-dev \
    xvfb xauth libxtst-dev openbox gdb \
    ninja-build ladspa-sdk
