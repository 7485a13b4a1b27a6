#!/usr/bin/python3
"""Writes the figures of a fuzzing run into docs/robustness.md.

    fuzz-record.py RESULTS NOTE [--ledger]

RESULTS has one line a target: name, executions, edges, features, corpus size, crashes (what
scripts/fuzz.sh collects from libFuzzer's final statistics). The rows of those targets in the
figures table are replaced, the others kept, so that runs of one component at a time fill one
table. With --ledger the run also becomes a row of the long campaign's ledger, whose totals add
the executions of every run on the kept corpus: a campaign longer than one sitting is run in
pieces that each end on their own (`--seconds`) and are added up here.
"""
import datetime
import pathlib
import subprocess
import sys

ORDER = ["kestrel_fuzz_tree", "kestrel_fuzz_text", "marlin_fuzz_text", "marlin_fuzz_files_in_use"]
PAGE = pathlib.Path("docs/robustness.md")


def section(text, name):
    begin, end = f"<!-- {name}:begin -->", f"<!-- {name}:end -->"
    head, rest = text.split(begin, 1)
    body, tail = rest.split(end, 1)
    return head + begin + "\n", body, end + tail


def rows_of(body):
    """The data rows of a markdown table, as lists of cells."""
    rows = []
    for line in body.splitlines():
        cells = [cell.strip() for cell in line.strip().strip("|").split("|")]
        if len(cells) >= 7 and cells[0].startswith("`"):
            rows.append(cells)
    return rows


def main():
    results, note = sys.argv[1], sys.argv[2]
    ledger = "--ledger" in sys.argv[3:]
    commit = subprocess.run(["git", "rev-parse", "--short", "HEAD"], capture_output=True,
                            text=True).stdout.strip()
    date = datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC")
    run = f"{date}, {commit}: {note}"
    runs = []
    for line in open(results):
        if line.strip():
            name, executions, edges, features, corpus, crashes = line.split()
            runs.append([f"`{name}`", f"{int(executions):,}", edges, features, corpus, crashes,
                         run])
    header = ["| Target | Executions | Edges (cov) | Features (ft) | Corpus | Crashes | Run |",
              "|---|---:|---:|---:|---:|---:|---|"]

    def line(cells):
        return "| " + " | ".join(cells) + " |"

    text = PAGE.read_text()
    head, body, tail = section(text, "fuzz-figures")
    latest = {cells[0]: cells for cells in rows_of(body)}
    latest.update({cells[0]: cells for cells in runs})
    figures = [line(latest[f"`{name}`"]) for name in ORDER if f"`{name}`" in latest]
    text = head + "\n".join(header + figures) + "\n" + tail

    if ledger:
        head, body, tail = section(text, "fuzz-campaign")
        entries = rows_of(body.split("Totals", 1)[0]) + runs
        totals = {}
        for cells in entries:
            executions, crashes = totals.get(cells[0], (0, 0))
            totals[cells[0]] = (executions + int(cells[1].replace(",", "")),
                                crashes + int(cells[5]))
        table = header + [line(cells) for cells in entries]
        table += ["", "Totals of the campaign:", "",
                  "| Target | Executions | Crashes |", "|---|---:|---:|"]
        table += [f"| `{name}` | {totals[f'`{name}`'][0]:,} | {totals[f'`{name}`'][1]} |"
                  for name in ORDER if f"`{name}`" in totals]
        text = head + "\n".join(table) + "\n" + tail

    PAGE.write_text(text)
    print("recorded in docs/robustness.md")


if __name__ == "__main__":
    main()
