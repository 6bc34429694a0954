#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
tools/build.sh release
ctest --preset release --parallel "$(nproc)" --exclude-regex '^AudioDevice[.]'
# Sound through SDL's disk driver in real time: alone, so that the other tests cannot starve its feeder.
ctest --preset release --tests-regex '^AudioDevice[.]'
tools/test_threads.sh
# The unit labels that need no window once more, built with the address and undefined-behaviour sanitizers,
# so that a memory fault or a sanitizer build that no longer compiles is seen at once. The console's suites
# (cartridge, apu, machine and conformance, which runs the ROM suites of ../shared/testroms) are among them.
# The mods label is left to the release run, as its tests need the whole program built again. Tests that open
# a window (label window) and the real-time sound device are left out too. The launcher's UI labels run
# offscreen; two of its tests are in loop_window_tests.
asan_labels=(spine util state mod_generic launcher media_identity media_job media_saves mod_services input host
    render audio capture controllers hook_sites ramview settings mods_page home launcher_ui picker overlays ui
    runtime_ui cartridge apu machine conformance)
tools/build.sh asan "${asan_labels[@]/%/_tests}" loop_window_tests keep_loaded
ctest --preset asan --parallel "$(nproc)" --label-regex "^($(IFS='|'; echo "${asan_labels[*]}"))\$" \
    --label-exclude '^window$' --exclude-regex '^AudioDevice[.]'
# The fuzz targets build with their sanitizers and run a few seconds each from their seeds, so that a fuzz build
# that no longer compiles is seen at once.
tools/fuzz.sh 3
