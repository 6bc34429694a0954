#!/usr/bin/env bash
# Usage: tools/build.sh [PRESET [TARGET...]]
# Configures a preset of CMakePresets.json (default: release) and builds it.
set -euo pipefail
cd "$(dirname "$0")/.."

preset=${1:-release}
cmake --preset "$preset" --log-level=WARNING >/dev/null
if (($# > 1)); then
    cmake --build --preset "$preset" --target "${@:2}"
else
    cmake --build --preset "$preset"
fi
