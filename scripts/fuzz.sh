#!/usr/bin/env bash
# Builds the libFuzzer targets of both cores (the fuzz preset: clang, address, undefined-behaviour
# and leak sanitizers) and runs each of them in turn, one job at a time and at the lowest priority.
#
#   scripts/fuzz.sh [SECONDS]          every target for SECONDS seconds (default 60)
#   scripts/fuzz.sh --seconds S        the same
#   scripts/fuzz.sh --runs N           every target for N executions
#   scripts/fuzz.sh --kestrel-runs N --marlin-runs M
#                                      N executions per Kestrel target, M per Marlin target
#   scripts/fuzz.sh --bounded          what the test suite runs: the seeds and the regressions
#                                      replayed, then 20,000 executions per target from a fixed seed
#
# After the libFuzzer targets, the random statement generator of the tests (kestrel/tests/grammar)
# checks its texts with the T-SQL recogniser under the same sanitizers: one fresh seed after
# another for SECONDS (a bounded run leaves it to the test suite, which runs its fixed seed).
# Further options:
#   --only NAME      only the targets whose name contains NAME
#   --record NOTE    write the figures of this run into docs/robustness.md, labelled NOTE; a run
#                    on the kept corpus also adds a row to the long campaign's ledger there
#
# A campaign grows its corpus in build/fuzz/corpus/<target>; what a target finds that fails is
# written to build/fuzz/artifacts/<target>/. Any failure makes the script exit non-zero.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=60
kestrel_runs=""
marlin_runs=""
bounded=false
only=""
record=""
while [ $# -gt 0 ]; do
    case "$1" in
        --seconds) seconds="$2"; shift 2 ;;
        --runs) kestrel_runs="$2"; marlin_runs="$2"; shift 2 ;;
        --kestrel-runs) kestrel_runs="$2"; shift 2 ;;
        --marlin-runs) marlin_runs="$2"; shift 2 ;;
        --bounded) bounded=true; kestrel_runs=20000; marlin_runs=20000; shift ;;
        --only) only="$2"; shift 2 ;;
        --record) record="$2"; shift 2 ;;
        [0-9]*) seconds="$1"; shift ;;
        *) echo "unknown option: $1 (see the head of $0)" >&2; exit 2 ;;
    esac
done

# name, component, seeds folder, longest input
targets=(
    "kestrel_fuzz_tree kestrel kestrel/fuzz/corpus/tree 2048"
    "kestrel_fuzz_text kestrel kestrel/fuzz/corpus/text 1024"
    "marlin_fuzz_text marlin marlin/fuzz/corpus/text 1024"
    "marlin_fuzz_files_in_use marlin marlin/fuzz/corpus/files-in-use 1024"
)

cmake --preset fuzz >/dev/null
nice -n 19 cmake --build --preset fuzz -j "$(nproc)" >/dev/null

work=build/fuzz
results=$(mktemp)
trap 'rm -f "$results"' EXIT
failed=0
for entry in "${targets[@]}"; do
    read -r name component seeds max_len <<<"$entry"
    [[ -z "$only" || "$name" == *"$only"* ]] || continue
    binary="$work/$component/fuzz/$name"
    regressions="${seeds/corpus/regressions}"
    artifacts="$work/artifacts/$name"
    mkdir -p "$artifacts"
    if $bounded; then
        # A fresh corpus each time, so that the bounded run is the same run on every machine.
        corpus=$(mktemp -d)
        budget=(-runs="$kestrel_runs" -seed=1)
    else
        corpus="$work/corpus/$name"
        mkdir -p "$corpus"
        runs="$kestrel_runs"
        [ "$component" = marlin ] && runs="$marlin_runs"
        if [ -n "$runs" ]; then budget=(-runs="$runs"); else budget=(-max_total_time="$seconds"); fi
    fi
    inputs=("$corpus" "$seeds")
    [ -d "$regressions" ] && inputs+=("$regressions")
    log="$work/$name.log"
    echo "=== $name ${budget[*]}"
    status=0
    # Once the peak resident size passes half the limit, libFuzzer by default gives the
    # sanitizer's free memory back to the kernel every second, and the next inputs fault it all
    # in again; on a virtual machine, where each give-back also flushes the other core's TLB, that
    # took half of a long tree run's time. Once a minute still keeps the resident size in check.
    nice -n 19 "$binary" "${budget[@]}" -max_len="$max_len" -timeout=30 -rss_limit_mb=2048 \
        -purge_allocator_interval=60 -print_final_stats=1 -artifact_prefix="$artifacts/" \
        "${inputs[@]}" >"$log" 2>&1 || status=$?
    $bounded && rm -rf "$corpus"
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
    coverage=$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [0-9]+' "$log" | tail -n 1 || true)
    edges=$(awk '{print $2}' <<<"$coverage")
    features=$(awk '{print $4}' <<<"$coverage")
    corpus_size=$(awk '{print $6}' <<<"$coverage")
    crashes=0
    if [ "$status" -ne 0 ]; then
        crashes=1
        failed=1
        echo "FAILED: $name (exit $status); the log is $log:" >&2
        grep -E '^\*\*\*|ERROR|SUMMARY|Test unit written' "$log" | head -n 20 >&2 || true
    fi
    echo "$name: ${executions:-0} executions, ${edges:-?} edges, ${features:-?} features, corpus ${corpus_size:-?}, crashes $crashes"
    echo "$name ${executions:-0} ${edges:-0} ${features:-0} ${corpus_size:-0} $crashes" >>"$results"
done

# The statement generator, seed after seed until the time is up (with --kestrel-runs N, one seed
# of 20,000 sets of trees per 20,000 runs); a seed that finds an invalid text stops the run and
# names itself.
if ! $bounded && [[ -z "$only" || kestrel_generated_tsql == *"$only"* ]]; then
    generator=$work/kestrel/tests/grammar/kestrel_generate_statements
    log="$work/kestrel_generated_tsql.log"
    echo "=== kestrel_generated_tsql"
    deadline=$((SECONDS + seconds))
    seeds=0
    seed=$(date +%s)
    status=0
    : >"$log"
    while :; do
        if [ -n "$kestrel_runs" ]; then
            [ "$seeds" -lt $(( (kestrel_runs + 19999) / 20000 )) ] || break
        else
            [ "$SECONDS" -lt "$deadline" ] || break
        fi
        echo "seed $seed" >>"$log"
        nice -n 19 /usr/bin/python3 kestrel/tests/grammar/check_generated.py "$generator" \
            --seed "$seed" --sets 20000 >>"$log" 2>&1 || { status=$?; break; }
        seeds=$((seeds + 1))
        seed=$((seed + 1))
    done
    if [ "$status" -ne 0 ]; then
        failed=1
        echo "FAILED: kestrel_generated_tsql at seed $seed; the log is $log" >&2
    fi
    echo "kestrel_generated_tsql: $seeds seeds of 20,000 sets of trees, failures $((status != 0))"
fi

if [ -n "$record" ]; then
    # A run on the kept corpus continues the long campaign; a bounded run starts afresh.
    ledger=(--ledger)
    $bounded && ledger=()
    /usr/bin/python3 scripts/fuzz-record.py "$results" "$record" "${ledger[@]}"
fi
exit "$failed"
