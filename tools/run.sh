#!/bin/sh
# Installs what is needed, builds the plug-in and starts the Standalone application.
# KELVOEDIT_SIMULATOR=1 starts it against the built-in simulated synthesizer.
set -eu
cd "$(dirname "$0")/.."
./tools/deps.sh
cmake -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
exec ./build/KelvoEditPlugin_artefacts/Release/Standalone/KelvoEditPlugin "$@"
