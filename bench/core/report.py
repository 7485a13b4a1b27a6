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

# Each benchmark runs several times; its fastest repetition stands for it, as the best round does
# for the peers: what a neighbour on this shared machine adds to a repetition is not the
# library's cost.
benchmarks = {}
for b in core["benchmarks"]:
    if b.get("run_type", "iteration") != "iteration":
        continue
    kept = benchmarks.get(b["name"])
    if kept is None or b["cpu_time"] < kept["cpu_time"]:
        benchmarks[b["name"]] = b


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
floor_ns = nanoseconds("TypicalHandWritten")
runtime_floor_ns = nanoseconds("TypicalHandWrittenAtRunTime")
knex_ns = peers["knex"]["ns"]
kysely_ns = peers["kysely"]["ns"]

# The rounds that took turns with Knex: each round's ratio, their median and spread.
round_ratios = []
for round_number in range(1, 6):
    core_path = os.path.join(results, f"round-{round_number}-core.json")
    peers_path = os.path.join(results, f"round-{round_number}-peers.json")
    if not (os.path.exists(core_path) and os.path.exists(peers_path)):
        continue
    with open(core_path) as f:
        round_core = [b for b in json.load(f)["benchmarks"] if b["name"] == "TypicalWhole"][0]
    with open(peers_path) as f:
        round_knex = json.load(f)["knex"]["ns"]
    round_scale = {"ns": 1, "us": 1e3, "ms": 1e6, "s": 1e9}[round_core["time_unit"]]
    round_ratios.append(round_knex / (round_core["cpu_time"] * round_scale))
round_ratios.sort()
median_ratio = round_ratios[len(round_ratios) // 2] if round_ratios else None
compiled_ns = nanoseconds("TypicalCompiled") if "TypicalCompiled" in benchmarks else None
shapes = {
    "AndChain": "AND chain, one shared comparison",
    "FreshAndChain": "AND chain, a new comparison a link",
    "NestedDerivedTables": "nested derived tables",
    "InList": "IN list",
}
count_keys = {"AndChain": "and", "FreshAndChain": "fresh-and", "NestedDerivedTables": "nested",
              "InList": "in"}
per_node = {shape: series(shape, "per_node") for shape in shapes}
per_char = series("RenderAndChain", "per_char", "characters")
fresh = after["memory-fresh-and"]
floor = after["floor"]
runtime_floor = after["runtime-floor"]


def instruction_spread(shape):
    """One more node at 10³ against one more at 10⁵ (callgrind)."""
    key = count_keys[shape]
    return max(after[key], after[key + "-large"]) / min(after[key], after[key + "-large"])


def too_long(name="TooLongRefused"):
    """Seconds of processor time for one ToSql that must end in error 7, or None and why not."""
    b = benchmarks.get(name)
    if b is None:
        return None, "not run"
    if b.get("error_occurred"):
        return None, b.get("error_message", "failed")
    return nanoseconds(name) / 1e9, "error 7"


def met(ok):
    return "met" if ok else "**not met**"


def against_floor(instructions):
    return f"{instructions / floor:.1f}× the floor"


goals = [
    ("Typical statement built, rendered and freed", "≤ 4,000 instructions (the C++ peer: 7,031)",
     f"{after['typical']:,} ({against_floor(after['typical'])})", met(after["typical"] <= 4000)),
    ("ToSql of it", "≤ 1,500 instructions (the C++ peer: 2,278)",
     f"{after['render']:,} ({against_floor(after['render'])})", met(after["render"] <= 1500)),
    ("Typical statement against Knex, processor time in the same run",
     "≥ 10× faster, the median of interleaved rounds, with its spread",
     (f"{median_ratio:.1f}× (the {len(round_ratios)} rounds from {round_ratios[0]:.1f}× to "
      f"{round_ratios[-1]:.1f}×)") if median_ratio else "not run",
     met(median_ratio is not None and median_ratio >= 10)),
    ("Compile of the built statement (style 0), values included",
     "≤ 1.15× ToSql, one allocation for the values",
     f"{after['compile']:,} ({after['compile'] / after['render']:.2f}× ToSql), "
     f"{after['compile-allocations']} allocations (the text's and the values')",
     met(after["compile"] <= 1.15 * after["render"] and after["compile-allocations"] <= 2)),
    ("Typical statement built and compiled, against the C++ peer's parameterised text",
     "fewer than 4,742 instructions and less than 192 ns (the peer's, not measured here)",
     f"{after['typical-compiled']:,} instructions, " +
     (f"{compiled_ns:,.0f} ns" if compiled_ns is not None else "not timed"),
     met(after["typical-compiled"] < 4742 and compiled_ns is not None and compiled_ns < 192)),
    ("AND chain of new comparisons, instructions a link (built, rendered, freed)",
     "≤ 1,100 instructions",
     f"{after['fresh-and']:,}", met(after["fresh-and"] <= 1100)),
    ("AND chain (field, comparison, AND a link), held", "≤ 150 bytes a link",
     f"{fresh['held']:.0f} bytes", met(fresh["held"] <= 150)),
    ("… at the render peak", "≤ 1.5× held",
     f"{fresh['peak'] / fresh['held']:.2f}× ({fresh['peak']:.0f} bytes)",
     met(fresh["peak"] <= 1.5 * fresh["held"])),
]
# The typical statement with GROUP BY and ORDER BY (the query vocabulary) per node against the
# typical statement per node: the nodes each is built of, as the count driver reports them.
if "ordered" in after:
    typical_per_node = after["typical"] / after["typical-nodes"]
    ordered_per_node = after["ordered"] / after["ordered-nodes"]
    goals.append(
        ("Typical statement with GROUP BY and ORDER BY, instructions per node",
         "≤ the typical statement's per node",
         f"{ordered_per_node:,.0f} against {typical_per_node:,.0f}",
         met(ordered_per_node <= typical_per_node)))
for shape in ("FreshAndChain", "AndChain"):
    label = shapes[shape]
    instructions = instruction_spread(shape)
    time = spread(per_node[shape])
    goals.append((f"Per link: {label}, instructions at 10³ and 10⁵", "flat (within 1.2×)",
                  f"{instructions:.2f}× ({after[count_keys[shape]]:,} and "
                  f"{after[count_keys[shape] + '-large']:,})", met(instructions <= 1.2)))
    goals.append((f"… time from 10³ to 10⁶ links", "within 2×",
                  f"{time:.2f}× from least to most", met(time <= 2)))
for name, what in (("TooLongRefused", "a condition or'ed with itself 40 times"),
                   ("RepeatedLiteralRefused",
                    "a 1,000,000-character Unicode literal listed 1,100 times in InArray"),
                   ("RepeatedClientTextRefused",
                    "a client's element of 1,000,000 characters listed 1,100 times in In")):
    seconds, end = too_long(name)
    goals.append((f"A text past 2³⁰ characters ({what}) fails with error 7", "in under 0.1 s",
                  f"{seconds:.6f} s, {end}" if seconds is not None
                  else f"did not end in error 7: {end}",
                  met(seconds is not None and seconds < 0.1)))
goals.append(("The hand-written floors, rows of their own", "beside every figure",
              f"{floor:,} instructions, {floor_ns:,.0f} ns; from parts read at run time "
              f"{runtime_floor:,} instructions, {runtime_floor_ns:,.0f} ns; their text is the "
              "library's", "shown"))

def table(header, rows):
    lines = ["| " + " | ".join(header) + " |", "|" + "---|" * len(header)]
    lines += ["| " + " | ".join(str(c) for c in row) + " |" for row in rows]
    return "\n".join(lines)


goal_table = table(["Goal", "Target", "Measured", ""], goals)
print(goal_table)

def against_floors(ns, instructions=None):
    """Time and instructions against the constant-part floor, then against the run-time one."""
    def against(floor_time, floor_count):
        count = "–" if instructions is None else f"{instructions / floor_count:.1f}×"
        return f"{ns / floor_time:.1f}×, {count}"
    return against(floor_ns, floor), against(runtime_floor_ns, runtime_floor)


typical_rows = [
    ("Kestrel, built, rendered and freed", f"{typical_ns:,.0f}", f"{after['typical']:,}",
     *against_floors(typical_ns, after["typical"]), "1.0×"),
    ("Kestrel, ToSql of the built statement", f"{render_ns:,.0f}", f"{after['render']:,}",
     *against_floors(render_ns, after["render"]), ""),
    ("Hand-written floor: the text appended from its parts", f"{floor_ns:,.0f}", f"{floor:,}",
     *against_floors(floor_ns, floor), ""),
    ("Hand-written floor from parts read at run time", f"{runtime_floor_ns:,.0f}",
     f"{runtime_floor:,}", *against_floors(runtime_floor_ns, runtime_floor), ""),
    ("Copying the finished text once", f"{copy_ns:,.0f}", "", "", "", ""),
    ("Knex (client mssql, toString)", f"{knex_ns:,.0f}", "", *against_floors(knex_ns),
     f"{knex_ns / typical_ns:.1f}×"),
    ("Kysely (SQL Server dialect, compile)", f"{kysely_ns:,.0f}", "", *against_floors(kysely_ns),
     f"{kysely_ns / typical_ns:.1f}×"),
]

size_rows = []
for shape, label in shapes.items():
    for size, ns in per_node[shape]:
        size_rows.append((label, f"{size:,}", f"{ns:,.1f}"))
char_rows = [(f"{size:,}", f"{ns:.2f}") for size, ns in per_char]
flat_rows = [(label, f"{instruction_spread(shape):.2f}×", f"{spread(per_node[shape]):.2f}×")
             for shape, label in shapes.items()]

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
                   ("ordered", "the typical statement with GROUP BY and ORDER BY, built, "
                               "rendered and freed"),
                   ("render", "ToSql of the built typical statement"),
                   ("compile", "Compile of the built typical statement (style 0, values "
                               "included)"),
                   ("typical-compiled", "typical statement, built, compiled and freed"),
                   ("floor", "hand-written floor: the same text appended from its parts"),
                   ("runtime-floor", "hand-written floor from parts read at run time"),
                   ("and", "one more link of a shared-comparison AND chain, at 10³"),
                   ("and-large", "… at 10⁵"),
                   ("fresh-and", "one more link of a new-comparison AND chain, at 10³"),
                   ("fresh-and-large", "… at 10⁵"),
                   ("nested", "one more nested derived table, at 10³"),
                   ("nested-large", "… at 10⁵"),
                   ("in", "one more IN value, at 10³"),
                   ("in-large", "… at 10⁵")]:
    if key not in after:
        continue
    row = [label, f"{after[key]:,}"]
    if before:
        # The floors are the same code on both sides: no gain to show; the earlier core may not
        # have the work at all.
        if key not in before:
            row = [label, "–", f"{after[key]:,}", "–"]
        else:
            gain = "–" if key.endswith("floor") else f"{before[key] / after[key]:.1f}×"
            row = [label, f"{before[key]:,}", f"{after[key]:,}", gain]
    count_rows.append(row)
count_header = ["Work (instructions, callgrind)", "Now"]
if before:
    count_header = ["Work (instructions, callgrind)", f"Before ({baseline[:7]})", "Now", "Gain"]



def tidy_profile(text):
    """The profile's function names without their binaries and with the text types named."""
    text = re.sub(r"\[[^\]]*\]", "", text.rstrip())
    text = re.sub(r"std::__cxx11::basic_string<char16_t, std::char_traits<char16_t>, "
                  r"std::allocator<char16_t> >", "Text", text)
    return re.sub(r"std::basic_string_view<char16_t, std::char_traits<char16_t> >",
                  "std::u16string_view", text)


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
profile_parts = []
for mode, title in (("typical", "The typical statement, built, rendered and freed"),
                    ("render", "ToSql of the built typical statement"),
                    ("compile", "Compile of the built typical statement (style 0)"),
                    ("fresh-and", "An AND chain of new comparisons")):
    path = os.path.join(results, "profile.txt" if mode == "typical" else f"profile-{mode}.txt")
    if os.path.exists(path):
        with open(path) as f:
            profile_parts.append(f"{title}:\n\n```\n{tidy_profile(f.read())}\n```")
profiles = "\n\n".join(profile_parts)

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
  Knex wrote: «{sql}». The C++ peer's figures beside the targets are for reference, not
  measured here.
- **The hand-written floor** (`bench/core/HandWritten.cpp`) is the least a program can do for
  the same text: its parts (names, aliases, the literals quoted with their quotes doubled)
  appended by hand into a UTF-16 `std::u16string`, the exact length summed first, then one
  allocation written through. Its parts are constants of the program, as they are in the
  client's code, so the compiler knows every length: it is the cost of the text itself and of
  its one allocation, the limit every figure of the typical statement is also given against,
  not a rival. The count driver checks that its text is the library's before it counts it.
- **The floor from parts read at run time** is the same text from its names and values as a
  program that reads them from a file or a form has them: the compiler sees none of them, so
  the lengths are added up and the quotes counted when it runs. A library that gets its parts
  at run time too reads against both floors.
- **The text past the limit** is T.A = 1 or'ed with itself 40 times: 41 nodes whose text would be
  2⁴⁰ comparisons. Its time is the processor time of one `ToSql`, which must end in
  `KestrelError` number 7 (`TooLongRefused` in `bench/core/CoreBench.cpp`). So must one
  `ToSql` of a text repeated with no part met again, a 1,000,000-character `SQL.Unicode` literal
  or a client's element of as many characters listed 1,100 times (`RepeatedLiteralRefused`,
  `RepeatedClientTextRefused`).
- **Times** are processor time (waiting for a processor on this shared machine is not the
  library's cost): for the core the fastest of five repetitions of Google Benchmark's
  (`bench/core/CoreBench.cpp`), and for the peers the best of five rounds of `process.cpuUsage`
  after a warm-up. Compare the figures of one run with each other, not across runs.
- **Instructions** are the stable figure: `bench/core/CoreCount.cpp` runs the same work under
  callgrind at two counts (10 and 110 statements; 1,000 and 11,000 nodes, or 100,000 and
  200,000 for the large trees); the difference divided by the difference of the counts is the
  cost of one more statement or node, free of start-up costs. Instructions do not see the
  machine's caches and page faults; times do. A cost per node is flat when the figure at 10⁵
  nodes is within 1.2× of the one at 10³, and the time per node within 2× from 10³ to 10⁶.
- **Memory** is the resident size of the process before and after building a tree of 10⁶ nodes
  (held), and its peak while the tree renders, the text included (render peak), each divided by
  the number of links, nodes or values.

## The typical statement

{table(["", "Nanoseconds", "Instructions", "Against the floor (time, instructions)",
        "Against the run-time floor", "Peer / Kestrel"], typical_rows)}

## Instruction counts

{table(count_header, count_rows)}

## Cost per node as trees grow

![Cost per node against the size of the tree](performance.png)

{table(["Shape", "Nodes", "Nanoseconds per node (build, render, free)"], size_rows)}

How flat each shape is: one more node at 10⁵ against one more at 10³ (instructions), and the
time per node from least to most over 10³ to 10⁶:

{table(["Shape", "Instructions, 10⁵ against 10³", "Time, 10³ to 10⁶"], flat_rows)}

Rendering alone, an AND chain of growing length:

{table(["Characters", "Nanoseconds per character"], char_rows)}

## Memory

{table(memory_header, memory_rows)}

## Where the instructions go

Self cost of the top functions (callgrind, start-up included), for each figure whose goal is not
met: 1,000 typical statements built, rendered and freed; 1,000 ToSql and 1,000 Compile of the
built statement; one AND chain of 20,000 new comparisons built, rendered and freed.

{profiles}
"""
with open(markdown_out, "w") as f:
    f.write(doc)
