#!/usr/bin/env bash
# Usage: tools/bench_against.sh [COMMIT [FILTER [ROUNDS]]]
# Builds bench/console_bench at COMMIT (default 2e7519f, the build before the whole-line PPU passes) in a
# temporary worktree, with this tree's bench/console_bench.cpp and programs/ so that both builds run the same
# benchmarks on the same images, then runs every benchmark matching FILTER (a regular expression, default all)
# on the two builds in turn, ROUNDS times each (default 3), pinned to one core. Prints each build's median
# frames/s and their ratio. Machines differ; the ratio is what counts. The old build stays in
# build/against-COMMIT for the next run; BENCH_OLD=PATH uses an already built console_bench instead.
set -euo pipefail
cd "$(dirname "$0")/.."

commit=${1:-2e7519f}
filter=${2:-.}
rounds=${3:-3}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

tools/build.sh release console_bench >/dev/null
new=build/bench/console_bench
old=${BENCH_OLD:-}
if [[ -z $old ]]; then
    tree=$PWD/build/against-$commit
    if [[ ! -d $tree ]]; then git worktree add --detach "$tree" "$commit" >/dev/null 2>&1; fi
    cp bench/console_bench.cpp "$tree/bench/console_bench.cpp"
    cp -r programs/. "$tree/programs/"
    (cd "$tree" && tools/build.sh release console_bench >/dev/null)
    old=$tree/build/bench/console_bench
fi

core=$(($(nproc) - 1))
names=$("$new" --benchmark_list_tests | grep -E -- "$filter" || true)
if [[ -z $names ]]; then
    echo "no benchmark matches $filter" >&2
    exit 1
fi

for round in $(seq "$rounds"); do
    for name in $names; do
        for side in old new; do
            binary=$old
            [[ $side == new ]] && binary=$new
            taskset -c "$core" "$binary" --benchmark_filter="^${name}\$" --benchmark_format=json \
                >"$scratch/$side.$round.$(echo "$name" | tr '/' '_').json" 2>/dev/null
        done
    done
done

python3 - "$scratch" "$commit" $names <<'EOF'
import glob, json, statistics, sys

scratch, commit, names = sys.argv[1], sys.argv[2], sys.argv[3:]

def frames(side, name):
    rates = []
    for path in glob.glob(f"{scratch}/{side}.*.{name.replace('/', '_')}.json"):
        # The profiler's report follows the JSON on the same output.
        report, _ = json.JSONDecoder().raw_decode(open(path).read())
        for bench in report["benchmarks"]:
            rates.append(bench["frames"])
    return statistics.median(rates)

print(f"{'benchmark':<36} {commit + ' frames/s':>18} {'this frames/s':>14} {'ratio':>7}")
for name in names:
    before, after = frames("old", name), frames("new", name)
    print(f"{name:<36} {before:>18.1f} {after:>14.1f} {after / before:>6.2f}x")
EOF
