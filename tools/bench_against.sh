#!/usr/bin/env bash
# Usage: tools/bench_against.sh [COMMIT [FILTER [ROUNDS]]]
# Builds bench/console_bench at COMMIT (default 2e7519f, the build before the whole-line PPU passes) in a
# temporary worktree, with this tree's bench/console_bench.cpp and programs/ so that both builds run the same
# benchmarks on the same images, then runs every benchmark matching FILTER (a regular expression, default all)
# on the two builds in turn, ROUNDS times each (default 3), pinned to one core. Prints each build's median
# frames/s, the median of the rounds' ratios and their spread. Machines differ; the ratio is what counts. The
# old build stays in build/against-COMMIT for the next run; BENCH_OLD=PATH uses an already built
# console_bench instead.
# FILTER also picks among the headless runs of the program itself (build/neszorvat, which translates lantern),
# named headless_*: those time 1,800 frames from start-up to exit, with and without --wav-out, and on the
# dot-exact PPU (NESZORVAT_TEST_PPU=dot-exact).
set -euo pipefail
cd "$(dirname "$0")/.."

commit=${1:-2e7519f}
filter=${2:-.}
rounds=${3:-3}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# name|program|options|environment of a headless run
headless_runs=(
    "headless_lantern|lantern||"
    "headless_lantern_wav_out|lantern|--wav-out $scratch/sound.wav|"
    "headless_lantern_dot_exact|lantern||NESZORVAT_TEST_PPU=dot-exact"
)
headless_frames=1800
headless_names=$(printf '%s\n' "${headless_runs[@]}" | cut -d'|' -f1 | grep -E -- "$filter" || true)
targets=(console_bench)
[[ -n $headless_names ]] && targets+=(neszorvat)

tools/build.sh release "${targets[@]}" >/dev/null
new=build/bench/console_bench
old=${BENCH_OLD:-}
tree=$PWD/build/against-$commit
if [[ -z $old || -n $headless_names ]]; then
    if [[ ! -d $tree ]]; then git worktree add --detach "$tree" "$commit" >/dev/null 2>&1; fi
    cp bench/console_bench.cpp "$tree/bench/console_bench.cpp"
    cp -r programs/. "$tree/programs/"
    (cd "$tree" && tools/build.sh release "${targets[@]}" >/dev/null)
fi
old=${old:-$tree/build/bench/console_bench}

core=$(($(nproc) - 1))
names=$("$new" --benchmark_list_tests | grep -E -- "$filter" || true)
if [[ -z $names && -z $headless_names ]]; then
    echo "no benchmark matches $filter" >&2
    exit 1
fi

# Frames/s of one headless run, start-up and exit included, into FILE as the bench's JSON would give it.
time_headless() {
    local binary=$1 program=$2 options=$3 environment=$4 file=$5 start end
    start=$(date +%s.%N)
    # shellcheck disable=SC2086 # the options and the environment are words
    env $environment taskset -c "$core" "$binary" "build/programs/$program.nes" --frames "$headless_frames" \
        $options >/dev/null 2>&1
    end=$(date +%s.%N)
    python3 -c "import json,sys; print(json.dumps({'benchmarks': [{'frames': $headless_frames / ($end - $start)}]}))" \
        >"$file"
}

for round in $(seq "$rounds"); do
    for name in $names; do
        for side in old new; do
            binary=$old
            [[ $side == new ]] && binary=$new
            taskset -c "$core" "$binary" --benchmark_filter="^${name}\$" --benchmark_format=json \
                >"$scratch/$side.$round.$(echo "$name" | tr '/' '_').json" 2>/dev/null
        done
    done
    for run in "${headless_runs[@]}"; do
        IFS='|' read -r name program options environment <<<"$run"
        grep -qx -- "$name" <<<"$headless_names" || continue
        time_headless "$tree/build/neszorvat" "$program" "$options" "$environment" \
            "$scratch/old.$round.$name.json"
        time_headless build/neszorvat "$program" "$options" "$environment" "$scratch/new.$round.$name.json"
    done
done
names="$names $headless_names"

python3 - "$scratch" "$commit" $names <<'EOF'
import glob, json, statistics, sys

scratch, commit, names = sys.argv[1], sys.argv[2], sys.argv[3:]

def rate(side, name, round):
    path = f"{scratch}/{side}.{round}.{name.replace('/', '_')}.json"
    # The profiler's report follows the JSON on the same output.
    report, _ = json.JSONDecoder().raw_decode(open(path).read())
    return statistics.median(bench["frames"] for bench in report["benchmarks"])

# The ratio is the median of each round's, whose two runs follow each other, so that a machine whose speed
# drifts between rounds moves both; the spread is the lowest and the highest round's.
print(f"{'benchmark':<36} {commit + ' frames/s':>18} {'this frames/s':>14} {'ratio':>7} {'spread':>12}")
for name in names:
    rounds = sorted(int(path.split(".")[-3]) for path in glob.glob(f"{scratch}/old.*.{name.replace('/', '_')}.json"))
    before = [rate("old", name, r) for r in rounds]
    after = [rate("new", name, r) for r in rounds]
    ratios = [a / b for a, b in zip(after, before)]
    print(f"{name:<36} {statistics.median(before):>18.1f} {statistics.median(after):>14.1f} "
          f"{statistics.median(ratios):>6.2f}x {min(ratios):>5.2f}-{max(ratios):.2f}")
EOF
