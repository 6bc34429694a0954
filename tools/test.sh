#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/setup.sh
tools/build.sh release
ctest --preset release --parallel "$(nproc)"
tools/test_threads.sh
