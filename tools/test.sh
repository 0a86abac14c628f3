#!/bin/sh
# Installs what is needed, builds everything and runs every test: the main suite, the plug-in
# validator, the thread tests under ThreadSanitizer, the main suite under AddressSanitizer and
# UndefinedBehaviorSanitizer, and a bounded run of each fuzzer.
set -eu
cd "$(dirname "$0")/.."
./tools/deps.sh
jobs="${KELVO_JOBS:-$(nproc)}"

cmake -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
# The editor tests open windows, popups and modal dialogs: give them a virtual display. It
# must not reset when its last client leaves: a test connecting meanwhile would find no
# display and skip itself.
xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" ctest --test-dir build --output-on-failure -j"$jobs"

# The plug-in validator at its strictest, editor tests included, on the built VST 2. It is
# built from the sources kept beside the project (once; later runs reuse the build).
pluginval_script="$(pwd)/../shared/pluginval/build.sh"
if [ -f "$pluginval_script" ]; then
    pluginval=$(bash "$pluginval_script" "$(pwd)/build/pluginval")
    if ! xvfb-run -a -s "-screen 0 1920x1200x24" "$pluginval" --strictness-level 10 \
            --validate build/KelvoEditPlugin_artefacts/Release/VST/libKelvoEditPlugin.so >build/pluginval.log 2>&1; then
        grep -v '^ALSA lib' build/pluginval.log
        echo "pluginval FAILED (whole log: build/pluginval.log)"
        exit 1
    fi
    echo "pluginval passed (strictness 10, with the editor)"
else
    echo "pluginval skipped: $pluginval_script not found, so the validator cannot be built here"
fi

if [ -f tests/CMakeLists.txt ] && grep -q 'kelvo_thread_tests' tests/CMakeLists.txt; then
    cmake -B build-tsan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_TSAN=ON -DKELVO_BENCH=OFF -DKELVO_PLUGIN=OFF
    cmake --build build-tsan -j"$jobs" --target kelvo_thread_tests
    ctest --test-dir build-tsan --output-on-failure -L threads
fi

# The main suite again, built by clang with AddressSanitizer and UndefinedBehaviorSanitizer:
# a finding stops the test that met it, and a leak fails it when it exits. The fuzzers are built
# in the same tree, from the same objects, and their bounded runs (label "fuzz") go with it.
fuzz=OFF
if [ -d fuzz ] && [ -f fuzz/CMakeLists.txt ] && [ -s fuzz/CMakeLists.txt ]; then fuzz=ON; fi
CC=clang CXX=clang++ cmake -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELVO_ASAN=ON -DKELVO_FUZZ=$fuzz -DKELVO_BENCH=OFF
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    xvfb-run -a -s "-screen 0 1920x1200x24 -noreset" ctest --test-dir build-asan --output-on-failure -j"$jobs"
