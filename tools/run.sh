#!/bin/sh
# Installs what is needed, builds the Standalone application and starts it.
# KELVOEDIT_SIMULATOR=1 starts it against the built-in simulated synthesizer.
set -eu
cd "$(dirname "$0")/.."
./tools/deps.sh
cmake -B build -DCMAKE_BUILD_TYPE=Release
# Only what is started: the tests and benchmarks are built by tools/test.sh.
cmake --build build -j"$(nproc)" --target KelvoEditPlugin_Standalone
exec ./build/KelvoEditPlugin_artefacts/Release/Standalone/KelvoEditPlugin "$@"
