#!/usr/bin/env bash
# Marlin's benchmarks: the "Files in Use" folder walk under its guard against link cycles (64-bit
# build, under Wine) and the <P>/<T> replacement (native, timed and counted with callgrind).
# Builds what it needs through the presets and prints one Markdown section on standard output;
# progress goes to standard error.
# usage: bash bench/marlin/run.sh   (from anywhere; works in the repository it sits in)
set -euo pipefail
cd "$(dirname "$0")/../.."
python=/usr/bin/python3

say() { echo "bench/marlin: $*" >&2; }

say "building"
cmake --preset native >/dev/null
cmake --build build/native -j 2 --target marlin_replace_bench >/dev/null
cmake --preset windows-x64 >/dev/null
cmake --build build/windows-x64 -j 2 --target marlin_guard_bench >/dev/null
replace=build/native/bench/marlin/marlin-replace-bench
guard=build/windows-x64/bench/marlin/marlin-guard-bench.exe
run=build/windows-x64/wine-run.sh
trap '"$run" --stop 2>/dev/null || true' EXIT
"$run" --init

# Two trees of 20 x 100 folders with one file in each leaf (2,021 folders, 2,000 files): one
# plain, one with a link at the top that leads back to the tree's root.
trees=build/windows-x64/bench/marlin/guard-trees
if [ ! -e "$trees/linked/f01/up" ]; then
    say "making the trees"
    rm -rf "$trees"
    for tree in plain linked; do
        mkdir -p "$trees/$tree"/f{01..20}/g{001..100}
        printf '%s\n' "$trees/$tree"/f*/g*/ | sed 's|$|file.txt|' | xargs touch
    done
    ln -s .. "$trees/linked/f01/up"
fi
windows_path() { echo "Z:$(realpath "$1")" | tr / '\\'; }

say "walking the trees under Wine"
plain=$("$run" "$guard" "$(windows_path "$trees/plain")" 7 | tr -d '\r')
linked=$("$run" "$guard" "$(windows_path "$trees/linked")" 5 every-folder product | tr -d '\r')

say "timing the replacement"
replace_times=""
for tokens in 10000 30000 100000 300000; do
    shipped=$("$replace" shipped "$tokens" | cut -d' ' -f1)
    in_place=-
    [ "$tokens" -le 100000 ] && in_place=$("$replace" in-place "$tokens" | cut -d' ' -f1)
    replace_times+="$tokens $shipped $in_place"$'\n'
done

say "counting instructions with callgrind"
instructions() {
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$replace" "$@" 2>&1 >/dev/null |
        sed -n 's/.*Collected : \([0-9]*\).*/\1/p'
}
counts=""
for tokens in 5000 15000; do
    base=$(instructions input "$tokens")
    counts+="$tokens $(($(instructions shipped "$tokens") - base))"
    counts+=" $(($(instructions in-place "$tokens") - base))"$'\n'
done

PLAIN="$plain" LINKED="$linked" TIMES="$replace_times" COUNTS="$counts" "$python" - <<'EOF'
import os
import statistics


def walks(text):
    for line in text.split("\n"):
        if line.strip():
            name, reads, files, *times = line.split()
            yield name, int(reads), int(files), statistics.median(map(float, times))


plain = {name: rest for name, *rest in walks(os.environ["PLAIN"])}
linked = {name: rest for name, *rest in walks(os.environ["LINKED"])}
base = plain["plain"][2]
print("## Marlin\n")
print("### The folder walk of \"Files in Use\" and its guard against link cycles\n")
print("Each walk lists a tree of 2,021 folders holding 2,000 files through the Win32 layer, "
      "under Wine; the walks take turns in one process, and the figure is the median of the "
      "rounds (7 for the plain tree, 5 for the tree with a link). Reading a folder's identity "
      "opens and closes it, which is what the guard costs. The rows \"before\" reproduce the "
      "earlier guard, which read the identity of every folder, by showing every folder to the "
      "shipped walk as a link.\n")
print("| Tree | Walk | Identities read | Files | Median ms | Against the plain walk |")
print("|---|---|---:|---:|---:|---:|")
rows = [("no links", "without a guard", plain["plain"]),
        ("no links", "before: every folder identified", plain["every-folder"]),
        ("no links", "after: identities read once a link is met", plain["product"]),
        ("a link back to the root", "before: every folder identified", linked["every-folder"]),
        ("a link back to the root", "after: identities read once a link is met",
         linked["product"])]
for tree, walk, (reads, files, ms) in rows:
    print(f"| {tree} | {walk} | {reads:,} | {files:,} | {ms:.0f} | {ms / base:.2f}x |")
print("\nA tree without links (the usual installation folder) now costs what the plain walk "
      "costs. Once the walk meets a link, every folder is identified, those already listed "
      "included, so that no folder is listed twice: a tree with links costs what it did "
      "before.\n")

print("### `<P>` and `<T>` replacement in \"Display MessageBox\"\n")
print("A text of N times «line<P>», every «<P>» replaced by CR LF, natively. Before: the "
      "replacement in place, which shifts the rest of the text at every token; after: the "
      "result built in one pass. Milliseconds of one run each, side by side; instructions "
      "counted by callgrind (the building of the input subtracted).\n")
print("| Tokens | Before ms | After ms |")
print("|---:|---:|---:|")
for line in os.environ["TIMES"].strip().split("\n"):
    tokens, after, before = line.split()
    print(f"| {int(tokens):,} | {before} | {after} |")
print("\n| Tokens | Before, instructions | After, instructions |")
print("|---:|---:|---:|")
for line in os.environ["COUNTS"].strip().split("\n"):
    tokens, after, before = map(int, line.split())
    print(f"| {tokens:,} | {before:,} | {after:,} |")
print("\nTripling the tokens multiplies the work before by about nine and after by three: the "
      "replacement is linear now. (Before is not run at 300,000 tokens: it takes about "
      "half a minute.)")
EOF
