"""Turns the raw results of scripts/bench.sh into the table of goals it prints and into
docs/performance.md with its plot.

usage: report.py RESULTS_DIR MARKDOWN_OUT PNG_OUT
"""

import json
import os
import re
import subprocess
import sys
from collections import defaultdict

results, markdown_out, png_out = sys.argv[1:4]

with open(os.path.join(results, "core.json")) as f:
    core = json.load(f)
with open(os.path.join(results, "peers.json")) as f:
    peers = json.load(f)

# "after typical 9000", "before memory-and held 144.2 peak 263.6 chars 12.0"
counts = defaultdict(dict)
with open(os.path.join(results, "counts.txt")) as f:
    for line in f:
        side, figure, rest = line.split(maxsplit=2)
        if figure.startswith("memory-"):
            numbers = dict(re.findall(r"(\w+) ([\d.]+)", rest))
            counts[side][figure] = {k: float(v) for k, v in numbers.items()}
        else:
            counts[side][figure] = int(rest)
after = counts["after"]
before = counts.get("before")
baseline = ""
if os.path.exists(os.path.join(results, "baseline.txt")):
    with open(os.path.join(results, "baseline.txt")) as f:
        baseline = f.read().split()[-1]

benchmarks = {b["name"]: b for b in core["benchmarks"] if b.get("run_type", "iteration") == "iteration"}


def nanoseconds(name):
    """Processor time of one iteration: on a shared machine, waiting is not the library's cost."""
    b = benchmarks[name]
    scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[b["time_unit"]]
    return b["cpu_time"] * scale


def series(prefix, counter, size_counter=None):
    """(size, nanoseconds per node or character) for every size of one shape; the size is the
    benchmark's argument, or the value of `size_counter` when given."""
    points = []
    for name, b in benchmarks.items():
        if name.startswith(prefix + "/") and counter in b:
            size = int(b[size_counter]) if size_counter else int(name.split("/")[1])
            points.append((size, b[counter] * 1e9))
    return sorted(points)


def spread(points):
    values = [v for _, v in points]
    return max(values) / min(values)


typical_ns = nanoseconds("TypicalWhole")
render_ns = nanoseconds("TypicalRender")
copy_ns = nanoseconds("TypicalCopyOutput")
knex_ns = peers["knex"]["ns"]
kysely_ns = peers["kysely"]["ns"]
shapes = {
    "AndChain": "AND chain, one shared comparison",
    "FreshAndChain": "AND chain, a new comparison a link",
    "NestedDerivedTables": "nested derived tables",
    "InList": "IN list",
}
per_node = {shape: series(shape, "per_node") for shape in shapes}
per_char = series("RenderAndChain", "per_char", "characters")
fresh = after["memory-fresh-and"]
shared = after["memory-and"]


def met(ok):
    return "met" if ok else "**not met**"


goals = [
    ("Typical statement built, rendered and freed", "≤ 10,000 instructions",
     f"{after['typical']:,}", met(after["typical"] <= 10000)),
    ("… against Knex in the same run", "≥ 8× faster",
     f"{knex_ns / typical_ns:.1f}×", met(knex_ns / typical_ns >= 8)),
    ("ToSql of it", "≤ 4,000 instructions", f"{after['render']:,}", met(after["render"] <= 4000)),
    ("Render cost per character, 10² to 10⁷ characters", "flat (within 2×)",
     f"{spread(per_char):.2f}× from least to most", met(spread(per_char) <= 2)),
    ("AND chain (a new comparison a link), held", "≤ 200 bytes a link",
     f"{fresh['held']:.0f} bytes", met(fresh["held"] <= 200)),
    ("… at the render peak", "≤ 1.5× held",
     f"{fresh['peak'] / fresh['held']:.2f}×", met(fresh["peak"] <= 1.5 * fresh["held"])),
]
count_keys = {"AndChain": "and", "FreshAndChain": "fresh-and", "NestedDerivedTables": "nested",
              "InList": "in"}
for shape, label in shapes.items():
    ratio = spread(per_node[shape])
    key = count_keys[shape]
    instruction_ratio = max(after[key], after[key + "-large"]) / min(after[key], after[key + "-large"])
    goals.append((f"Per node: {label}, 10³ to 10⁶ nodes", "flat (within 2×)",
                  f"time {ratio:.2f}×, instructions {instruction_ratio:.2f}×", met(ratio <= 2)))


def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


goal_table = table(["Goal", "Target", "Measured", ""], goals)
print(goal_table)

typical_rows = [
    ("Kestrel, built, rendered and freed", f"{typical_ns:,.0f}", "1.0×", f"{after['typical']:,}"),
    ("Kestrel, ToSql of the built statement", f"{render_ns:,.0f}", "", f"{after['render']:,}"),
    ("Copying the finished text once", f"{copy_ns:,.0f}", "", ""),
    ("Knex (client mssql, toString)", f"{knex_ns:,.0f}", f"{knex_ns / typical_ns:.1f}×", ""),
    ("Kysely (SQL Server dialect, compile)", f"{kysely_ns:,.0f}", f"{kysely_ns / typical_ns:.1f}×", ""),
]

size_rows = []
for shape, label in shapes.items():
    for size, ns in per_node[shape]:
        size_rows.append((label, f"{size:,}", f"{ns:,.1f}"))
char_rows = [(f"{size:,}", f"{ns:.2f}") for size, ns in per_char]

memory_rows = []
for key, label in [("memory-fresh-and", "AND chain, a new comparison a link (field, comparison, AND)"),
                   ("memory-and", "AND chain over one shared comparison (one node)"),
                   ("memory-nested", "nested derived tables"),
                   ("memory-in", "IN list, per value")]:
    m = after[key]
    row = [label, f"{m['held']:.0f}", f"{m['peak']:.0f}", f"{m['peak'] / m['held']:.2f}×",
           f"{m['chars']:.1f}"]
    if before:
        row.insert(1, f"{before[key]['held']:.0f}")
        row.insert(3, f"{before[key]['peak']:.0f}")
    memory_rows.append(row)
memory_header = ["Tree of 10⁶", "Held (bytes/node)", "Render peak", "Peak/held", "Characters/node"]
if before:
    memory_header = ["Tree of 10⁶", "Held before", "Held now", "Peak before", "Peak now",
                     "Peak/held now", "Characters/node"]

count_rows = []
for key, label in [("typical", "typical statement, built, rendered and freed"),
                   ("render", "ToSql of the built typical statement"),
                   ("and", "one more link of a shared-comparison AND chain, at 10³"),
                   ("and-large", "… at 10⁵"),
                   ("fresh-and", "one more link of a new-comparison AND chain, at 10³"),
                   ("fresh-and-large", "… at 10⁵"),
                   ("nested", "one more nested derived table, at 10³"),
                   ("nested-large", "… at 10⁵"),
                   ("in", "one more IN value, at 10³"),
                   ("in-large", "… at 10⁵")]:
    row = [label, f"{after[key]:,}"]
    if before:
        row = [label, f"{before[key]:,}", f"{after[key]:,}", f"{before[key] / after[key]:.1f}×"]
    count_rows.append(row)
count_header = ["Work (instructions, callgrind)", "Now"]
if before:
    count_header = ["Work (instructions, callgrind)", f"Before ({baseline[:7]})", "Now", "Gain"]

with open(os.path.join(results, "profile.txt")) as f:
    profile = f.read().rstrip()
profile = re.sub(r"\[[^\]]*\]", "", profile)
profile = re.sub(r"std::__cxx11::basic_string<char16_t, std::char_traits<char16_t>, "
                 r"std::allocator<char16_t> >", "Text", profile)

# The plot: cost per node against the size of the tree, both axes logarithmic.
data = os.path.join(results, "per_node.dat")
with open(data, "w") as f:
    for index, shape in enumerate(list(shapes) + ["RenderAndChain"]):
        points = per_node.get(shape) or per_char
        f.write(f"# {shape}\n")
        for size, ns in points:
            f.write(f"{size} {ns}\n")
        f.write("\n\n")
plot = f"""
set terminal pngcairo size 900,520 font ",10"
set output "{png_out}"
set logscale xy
set xlabel "nodes in the tree (characters of text for the render line)"
set ylabel "nanoseconds per node (per character)"
set title "Kestrel core: cost per node as the tree grows (flat lines are linear cost)"
set key outside right
set grid
plot "{data}" index 0 with linespoints title "AND chain, shared comparison", \\
     "{data}" index 1 with linespoints title "AND chain, new comparisons", \\
     "{data}" index 2 with linespoints title "nested derived tables", \\
     "{data}" index 3 with linespoints title "IN list", \\
     "{data}" index 4 with linespoints title "render only, per character"
"""
try:
    subprocess.run(["gnuplot"], input=plot, text=True, check=True)
except (OSError, subprocess.CalledProcessError):
    plot = plot.replace("pngcairo", "png")
    subprocess.run(["gnuplot"], input=plot, text=True, check=True)

sql = peers["knex"]["sql"]
doc = f"""# Performance of the Kestrel core

Written by `bash scripts/bench.sh` (do not edit by hand): the core built in Release (`-O2`), timed
side by side with its JavaScript peers in one run on one machine, instruction counts from
valgrind's callgrind, resident memory from the process's own accounting.

## Goals

{goal_table}

## How it is measured

- **The typical statement** is «SELECT o.Id, c.Name FROM (Orders o LEFT JOIN Customers c ON
  o.CustomerId = c.Id) WHERE c.Country = 'NL' AND o.Status IN ('open', 'held')», built through the
  public C++ interface exactly as a client writes it (`bench/core/Shapes.cpp`), rendered with
  `ToSql` and freed. The peers build the same statement in Node.js {peers.get('node', '')}:
  Knex with client mssql and `toString`, Kysely with its SQL Server dialect and `compile`
  (`bench/peers/typical.mjs`; versions pinned in `bench/peers/package.json` and its lock file).
  Knex wrote: «{sql}».
- **Times** are processor time (waiting for a processor on this shared machine is not the
  library's cost): Google Benchmark's for the core (`bench/core/CoreBench.cpp`), and for the
  peers the best of five rounds of `process.cpuUsage` after a warm-up. Compare the figures of one
  run with each other, not across runs.
- **Instructions** are the stable figure: `bench/core/CoreCount.cpp` runs the same work under
  callgrind at two counts (10 and 110 statements; 1,000 and 11,000 nodes, or 100,000 and
  200,000 for the large trees); the difference divided by the difference of the counts is the
  cost of one more statement or node, free of start-up costs. Instructions do not see the
  machine's caches and page faults; times do.
- **Memory** is the resident size of the process before and after building a tree of 10⁶ nodes
  (held), and its peak while the tree renders, the text included (render peak), each divided by
  the number of links, nodes or values.

## The typical statement

{table(["", "Nanoseconds", "Peer / Kestrel", "Instructions"], typical_rows)}

## Instruction counts

{table(count_header, count_rows)}

## Cost per node as trees grow

![Cost per node against the size of the tree](performance.png)

{table(["Shape", "Nodes", "Nanoseconds per node (build, render, free)"], size_rows)}

Rendering alone, an AND chain of growing length:

{table(["Characters", "Nanoseconds per character"], char_rows)}

## Memory

{table(memory_header, memory_rows)}

## Where the instructions of the typical statement go

Self cost of the top functions, 1,000 typical statements (callgrind, start-up included):

```
{profile}
```
"""
with open(markdown_out, "w") as f:
    f.write(doc)
