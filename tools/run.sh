#!/usr/bin/env bash
# Installs what is missing, builds the program and runs it. Arguments go to the program; without any it plays
# ten seconds of the demonstration cartridge headless and leaves a picture and the sound in build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/tools/setup.sh"
"$root/tools/build.sh" release neszorvat programs

if (($# == 0)); then
    cd "$root"
    set -- build/programs/lantern.nes --headless --frames 600 \
        --screenshot build/lantern.png --wav-out build/lantern.wav
fi
exec "$root/build/neszorvat" "$@"
