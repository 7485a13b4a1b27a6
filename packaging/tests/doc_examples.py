#!/usr/bin/env python3
"""Checks the examples of the manual against the library itself.

In the Markdown files, a ```vb, ```js or ```cpp block is an example; the ```sql or ```text block
right after it (blank lines between are fine) is exactly what it prints. Every ```sql block,
wherever it stands, must be valid T-SQL: a statement, or a condition, select-list item or table
source. ```text blocks show what is not SQL (error messages, fragments that stand nowhere alone).

    doc_examples.py script WINE_RUN FILE.md...     runs each vb and js example on its own under
                                                   cscript (Kestrel.dll registered in that
                                                   prefix): an example that makes the global SQL
                                                   stands alone, every other one runs after the
                                                   file's set-up, its first example that does
    doc_examples.py cpp PREFIX FILE.md...          builds and runs the cpp examples against the
                                                   C++ package installed in PREFIX, with the
                                                   flags in KESTREL_CXXFLAGS
"""

import os
import re
import subprocess
import sys
import tempfile

import tsql

FENCE = re.compile(r"^```(\w*)\n(.*?)^```\n", re.M | re.S)


class Example:
    def __init__(self, path, line, language, code, expected):
        self.path, self.line, self.language = path, line, language
        self.code, self.expected = code, expected

    def where(self):
        return f"{self.path}:{self.line}"


def blocks(path):
    text = open(path, encoding="utf-8").read()
    found = []
    for m in FENCE.finditer(text):
        line = text.count("\n", 0, m.start()) + 1
        found.append((line, m.start(), m.end(), m.group(1), m.group(2)))
    return text, found


def examples(path):
    text, found = blocks(path)
    result = []
    for i, (line, _, end, language, code) in enumerate(found):
        if language not in ("vb", "js", "cpp"):
            continue
        expected = ""
        if i + 1 < len(found):
            _, next_start, _, next_language, next_code = found[i + 1]
            if next_language in ("sql", "text") and not text[end:next_start].strip():
                expected = next_code
        result.append(Example(path, line, language, code, expected))
    return result


def check_sql_blocks(paths):
    failures = []
    for path in paths:
        _, found = blocks(path)
        for line, _, _, language, code in found:
            if language != "sql":
                continue
            for statement in code.splitlines():
                if not statement.strip():
                    continue
                try:
                    tsql.check_fragment(statement)
                except tsql.Refused as refusal:
                    failures.append(f"{path}:{line}: not valid T-SQL: {statement}\n    {refusal}")
    return failures


def compare(example, printed):
    printed = printed.replace("\r\n", "\n")
    if printed != example.expected:
        return [f"{example.where()}: the {example.language} example prints\n"
                + indent(printed) + "\n  but the manual says\n" + indent(example.expected)]
    return []


def indent(text):
    return "\n".join("    | " + line for line in text.rstrip("\n").split("\n")) or "    |"


# An example that makes the global SQL itself stands alone; every other one runs after the
# file's set-up, its first example of that language that makes SQL.
MAKES_SQL = {"vb": re.compile(r"^Set SQL = ", re.M), "js": re.compile(r"^var SQL = ", re.M)}


def scripts_of(path, language):
    """(example, the script that runs it on its own) for each example of the language."""
    chosen = [e for e in examples(path) if e.language == language]
    setup = next((e for e in chosen if MAKES_SQL[language].search(e.code)), None)
    for example in chosen:
        alone = setup is None or MAKES_SQL[language].search(example.code)
        yield example, example.code if alone else setup.code + "\n" + example.code


def cscript(wine_run, script):
    """What the script prints, and its errors. The output goes through files, not pipes: Wine's
    own background processes, which outlive the script by seconds, would hold a pipe open."""
    with tempfile.TemporaryFile("w+", errors="replace") as out, \
            tempfile.TemporaryFile("w+", errors="replace") as err:
        subprocess.run([wine_run, "cscript", "//nologo", "Z:" + script], stdout=out, stderr=err,
                       timeout=120)
        out.seek(0)
        err.seek(0)
        return out.read(), err.read()


def run_scripts(wine_run, paths):
    """Each vb and js example runs on its own, in a script of its own after the file's set-up
    lines, as a reader who copies that one example would run it."""
    failures = []
    for path in paths:
        for language, suffix in (("vb", ".vbs"), ("js", ".js")):
            for example, script_text in scripts_of(path, language):
                with tempfile.NamedTemporaryFile("w", suffix=suffix, delete=False) as script:
                    script.write(script_text.replace("\n", "\r\n"))
                try:
                    printed, errors = cscript(wine_run, script.name)
                finally:
                    os.unlink(script.name)
                # cscript ends with 0 even after a script error; Windows reports it on stderr,
                # Wine says nothing (and what the example prints then falls short).
                if errors.strip():
                    failures.append(f"{example.where()}: the {language} example stopped: "
                                    f"{errors.strip()}")
                    continue
                failures += compare(example, printed)
    return failures


def run_cpp(prefix, paths):
    failures = []
    for path in paths:
        for example in (e for e in examples(path) if e.language == "cpp"):
            with tempfile.TemporaryDirectory() as work:
                source = os.path.join(work, "example.cpp")
                program = os.path.join(work, "example")
                with open(source, "w") as f:
                    f.write(example.code)
                # The flags of the build that made the library (a sanitizer build's, say).
                flags = os.environ.get("KESTREL_CXXFLAGS", "").split()
                build = subprocess.run(
                    ["g++", "-std=c++20", *flags, "-I", os.path.join(prefix, "include"), source,
                     os.path.join(prefix, "lib", "libkestrel_core.a"), "-o", program],
                    capture_output=True, text=True)
                if build.returncode != 0:
                    failures.append(f"{example.where()}: does not build:\n{build.stderr}")
                    continue
                run = subprocess.run([program], capture_output=True, text=True)
                failures += compare(example, run.stdout)
    return failures


def main():
    mode, target, paths = sys.argv[1], sys.argv[2], sys.argv[3:]
    if mode == "script":
        failures = check_sql_blocks(paths) + run_scripts(target, paths)
    elif mode == "cpp":
        failures = run_cpp(target, paths)
    else:
        sys.exit(__doc__)
    for failure in failures:
        print(failure)
    counted = sum(1 for p in paths for e in examples(p)
                  if (e.language == "cpp") == (mode == "cpp"))
    print(f"{counted} examples checked, {len(failures)} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
