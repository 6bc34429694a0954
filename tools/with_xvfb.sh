#!/usr/bin/env bash
# Usage: tools/with_xvfb.sh COMMAND [ARGUMENT...]
# Runs the command against an X server of its own: Xvfb picks a free display and says which (-displayfd), so
# many of these can start at once without taking one display twice. Mesa draws in software. Without Xvfb
# the command runs with no display, and tests that need one skip (or fail under CI=true).
set -uo pipefail

if ! command -v Xvfb >/dev/null 2>&1; then
    unset DISPLAY
    exec "$@"
fi

scratch=$(mktemp -d)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$scratch/display" 2>"$scratch/log" &
server=$!
cleanup() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$scratch"
}
trap cleanup EXIT

for _ in $(seq 200); do
    [[ -s $scratch/display ]] && break
    kill -0 "$server" 2>/dev/null || break
    sleep 0.025
done
display=$(head -n1 "$scratch/display" 2>/dev/null)
if [[ -z $display ]]; then
    echo "with_xvfb.sh: Xvfb did not start" >&2
    cat "$scratch/log" >&2
    exit 1
fi

DISPLAY=":$display" LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=x11 "$@"
