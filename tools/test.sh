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
# Every test that needs no window once more, built with the address and undefined-behaviour sanitizers, so
# that a memory fault or a sanitizer build that no longer compiles is seen at once.
tools/build.sh asan
ctest --preset asan --parallel "$(nproc)" --label-exclude window --exclude-regex '^AudioDevice[.]'
# The fuzz targets build with their sanitizers and run a few seconds each from their seeds, so that a fuzz build
# that no longer compiles is seen at once.
tools/fuzz.sh 3
