#!/usr/bin/env bash
# Usage: tools/fuzz.sh [SECONDS [TARGET...]]
# Fuzzes the readers of untrusted input (zip, inflate, ips, bps, manifest, zmod_manifest, zmod_state, state_file,
# mod_install, mesen_import, mod_set, cheat, save_state, replay; default: all) under AddressSanitizer and
# UndefinedBehaviorSanitizer, one after the other for SECONDS each (default: 180), starting from their seeds.
# Stops at the first finding.
# The corpus, the logs (what a target prints goes to TARGET.out) and any input that failed are kept in
# build-fuzz/runs.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-180}
targets=("${@:2}")
((${#targets[@]})) || targets=(zip inflate ips bps manifest zmod_manifest zmod_state state_file mod_install mesen_import mod_set
    cheat save_state replay)
runs=build-fuzz/runs

tools/setup.sh clang libclang-rt-14-dev
tools/build.sh fuzz "${targets[@]/#/fuzz_}"
python3 -B tests/fuzz/make_seeds.py "$runs/corpus"

for target in "${targets[@]}"; do
    log=$runs/$target.log
    if ! "build-fuzz/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 \
        -artifact_prefix="$runs/$target-" "$runs/corpus/$target" >"$runs/$target.out" 2>"$log"; then
        tail -n 60 "$log" >&2
        echo "$target: FAILED, see $log" >&2
        exit 1
    fi
    echo "$target: no findings. $(tail -n 1 "$log")"
done
