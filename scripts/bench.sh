#!/usr/bin/env bash
# The benchmark suite in one command. Builds the core in Release, times it side by side with its
# JavaScript peers and with the typical statement written by hand (the floor), counts
# instructions with callgrind (the noise-free figure on a shared machine), measures resident
# memory, prints the table of goals and rewrites docs/performance.md with its plot; then runs
# every bench/*/run.sh and appends the Markdown section each prints.
#   bash scripts/bench.sh                  everything
#   bash scripts/bench.sh --baseline REV   also counts the core of git revision REV with the same
#                                          drivers, for a before/after in the same run
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh

baseline=""
if [ "${1:-}" = "--baseline" ]; then
    baseline="${2:?--baseline needs a git revision}"
fi

results=build/bench/results
rm -rf "$results"
mkdir -p "$results"
echo "=== building (Release) ===" >&2
cmake -S . -B build/bench -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" \
    >/dev/null
cmake --build build/bench -j2 --target kestrel_core_bench kestrel_core_count >/dev/null
bin=build/bench/bench/core

if [ ! -d bench/peers/node_modules ]; then
    (cd bench/peers && npm ci --no-audit --no-fund >&2)
fi

# Instructions of one more unit of work: callgrind at two counts, the difference divided.
instructions() {  # count_binary from to args...
    local program=$1 from=$2 to=$3
    shift 3
    local totals=()
    for n in "$from" "$to"; do
        local file="$results/callgrind.out"
        nice valgrind --tool=callgrind --callgrind-out-file="$file" "$program" "$@" "$n" \
            >/dev/null 2>&1 || { echo "$program $* $n failed" >&2; return 1; }
        totals+=("$(awk '/^(summary|totals):/ { print $2; exit }' "$file")")
        rm -f "$file"
    done
    echo $(((totals[1] - totals[0]) / (to - from)))
}

counts() {  # count_binary name -> lines "name figure value"
    local program=$1 name=$2
    echo "$name typical $(instructions "$program" 10 110 typical)"
    echo "$name render $(instructions "$program" 10 110 render)"
    # The same code on both sides. Its driver refuses to count it unless the core writes the
    # floor's text, which must stop the run rather than print a figure of nothing.
    local floor
    floor=$(instructions "$program" 10 110 floor)
    echo "$name floor $floor"
    echo "$name runtime-floor $(instructions "$program" 10 110 runtime-floor)"
    # The statement to send: compiled (style 0, values included), and built, compiled and freed.
    echo "$name compile $(instructions "$program" 10 110 compile)"
    echo "$name typical-compiled $(instructions "$program" 10 110 typical-compiled)"
    echo "$name compile-allocations $("$program" compile-allocations 1)"
    for shape in and fresh-and nested in; do
        echo "$name $shape $(instructions "$program" 1000 11000 "$shape")"
        echo "$name $shape-large $(instructions "$program" 100000 200000 "$shape")"
    done
    for shape in and fresh-and nested in; do
        echo "$name memory-$shape $(nice "$program" memory "$shape" 1000000)"
    done
}

echo "=== timings: core and peers, side by side ===" >&2
# Five repetitions, of which the report takes the fastest: the best of five, as for the peers.
nice "$bin/kestrel_core_bench" --benchmark_repetitions=5 --benchmark_out="$results/core.json" \
    --benchmark_out_format=json >&2
nice node bench/peers/typical.mjs >"$results/peers.json"
# Against Knex, rounds that take turns (a round of the core, then one of the peers, five times):
# load on the shared machine slows a round, not one side of the comparison. The report gives the
# median of the rounds' ratios and their spread.
for round in 1 2 3 4 5; do
    nice "$bin/kestrel_core_bench" --benchmark_filter='^TypicalWhole$' \
        --benchmark_min_time=0.2 --benchmark_out="$results/round-$round-core.json" \
        --benchmark_out_format=json >/dev/null
    nice node bench/peers/typical.mjs 200 1 >"$results/round-$round-peers.json"
done

echo "=== callgrind and memory ===" >&2
counts "$bin/kestrel_core_count" after >"$results/counts.txt"
# The typical statement with GROUP BY and ORDER BY (the query vocabulary): only this core has them.
echo "after ordered $(instructions "$bin/kestrel_core_count" 10 110 ordered)" >>"$results/counts.txt"
"$bin/kestrel_core_count" nodes | sed 's/^/after /' >>"$results/counts.txt"
nice valgrind --tool=callgrind --callgrind-out-file="$results/typical.callgrind" \
    "$bin/kestrel_core_count" typical 1000 >/dev/null 2>&1
callgrind_annotate --inclusive=no "$results/typical.callgrind" 2>/dev/null |
    awk '/^ *[0-9,]+ +\(/ && !/PROGRAM TOTALS/ && ++n <= 16' >"$results/profile.txt"
# The same for the other figures the goals read.
for work in "render 1000" "compile 1000" "fresh-and 20000"; do
    set -- $work
    nice valgrind --tool=callgrind --callgrind-out-file="$results/$1.callgrind" \
        "$bin/kestrel_core_count" "$1" "$2" >/dev/null 2>&1
    callgrind_annotate --inclusive=no "$results/$1.callgrind" 2>/dev/null |
        awk '/^ *[0-9,]+ +\(/ && !/PROGRAM TOTALS/ && ++n <= 12' >"$results/profile-$1.txt"
done

if [ -n "$baseline" ]; then
    echo "=== the core of $baseline, same drivers ===" >&2
    base=build/bench-baseline
    rm -rf "$base/src"
    mkdir -p "$base/src"
    git archive "$baseline" kestrel | tar -x -C "$base/src"
    cmake -S bench/baseline -B "$base/build" -DCMAKE_BUILD_TYPE=Release \
        "-DCMAKE_CXX_FLAGS_RELEASE=-O2 -DNDEBUG" "-DBASELINE_SOURCES=$PWD/$base/src" \
        "-DREPOSITORY=$PWD" >/dev/null
    cmake --build "$base/build" -j2 >/dev/null
    counts "$base/build/kestrel_core_count" before >>"$results/counts.txt"
    echo "revision $baseline" >"$results/baseline.txt"
fi

/usr/bin/python3 bench/core/report.py "$results" docs/performance.md docs/performance.png

for run in bench/*/run.sh; do
    [ -e "$run" ] || continue
    echo "=== $run ===" >&2
    section=$(bash "$run")
    printf '\n%s\n' "$section" >>docs/performance.md
done
echo "docs/performance.md rewritten" >&2
