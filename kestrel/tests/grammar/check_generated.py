"""Runs the statement generator and checks every text it prints with the project's T-SQL
recogniser: each ToSql and compiled text must be a statement SQL Server accepts, or the call must
have raised error 5; a compiled text has exactly one value for each placeholder (style 0: one per
"?"; style 1: every @pN used has a value and every value is used; style 2: none), and a value met
twice in one statement, through one expression, is one parameter (style 1). A statement with its
literals inline (style 2) writes its date so that every server reads it alike, and its texts as
Unicode. Each failure is printed with the calls that build its tree; failures are grouped by why
they fail.

    check_generated.py GENERATOR [--seed N] [--sets N] [--steps N] [--show N]

The options but --show (how many trees to print of each class, the smallest) go to the generator.
"""

import argparse
import collections
import pathlib
import re
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[3] / "packaging" / "tests"))
import tsql  # noqa: E402


def placeholder_fault(form, text, count, distinct):
    """What is wrong with the text's placeholders for its values, or None."""
    parameters = [t for kind, t in tsql.tokenize(text) if kind == "parameter"]
    if form == "ToSql" or form == "Compile 2":
        if parameters or count:
            return f"{len(parameters)} placeholders and {count} values in a text without values"
        return None
    if form == "Compile 0":
        if any(p != "?" for p in parameters) or len(parameters) != count:
            return f"{len(parameters)} placeholders for {count} values"
        return None
    used = set()
    for p in parameters:
        m = re.fullmatch(r"@p([1-9][0-9]*)", p)
        if not m:
            return f"placeholder {p} is no @pN"
        used.add(int(m.group(1)))
    if used != set(range(1, count + 1)):
        return f"placeholders {sorted(used)} for {count} values"
    if count != distinct:
        return f"{count} values where the tree holds {distinct}: a shared expression's value " \
               f"written as two parameters"
    return None


# The generator's one date, 1 April 2024 12:00, as ToSql writes it: day before month, which the
# server reads by its language setting.
DAY_BEFORE_MONTH = "'2024-01-04 12:00'"


def inline_fault(text):
    """What is wrong with the literals of a statement meant to be sent as it is (style 2)."""
    for kind, token in tsql.tokenize(text):
        if kind != "string":
            continue
        if token == DAY_BEFORE_MONTH:
            return f"the date {token} is written day before month: the server reads it by its " \
                   f"language (write it '2024-04-01T12:00:00')"
        if not token.startswith("N") and any(ord(c) > 127 for c in token):
            return f"the text {token} is not Unicode (N'...'): the server converts it to the " \
                   f"database's code page"
    return None


def reason_class(form, reason):
    """The failure's reason without the place it was found: one class per rule broken."""
    # The word it stopped at tells the rules apart ("expected a name" near FROM, SELECT, DISTINCT);
    # a name or number there does not.
    m = re.match(r"(.*) near '(.*)' \(token \d+\)$", reason)
    if m and "(Msg" in m.group(1):
        # A rule of its own wherever it was found, without the column it names.
        reason = m.group(1).split("): ")[0] + (")" if "): " in m.group(1) else "")
    elif m:
        word = m.group(2)
        if word.upper() not in tsql.RESERVED and not re.fullmatch(r"\W+", word):
            word = "a name or value"
        reason = f"{m.group(1)} near {word}"
    reason = re.sub(r"\d+", "N", reason)
    return f"{form}: {reason}"


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("generator")
    parser.add_argument("--show", type=int, default=3)
    arguments, options = parser.parse_known_args(argv)
    show = arguments.show
    process = subprocess.Popen([arguments.generator] + options, stdout=subprocess.PIPE,
                               text=True, encoding="utf-8", errors="replace")
    recipes = {}
    literal_texts = {}
    last_tree = None
    counts = collections.Counter()
    classes = collections.defaultdict(list)

    def fail(form, why, tree, text):
        counts["invalid"] += 1
        classes[reason_class(form, why)].append((recipes.get(tree, ""), text, why))

    for line in process.stdout:
        fields = line.rstrip("\n").split("\t")
        record = fields[0]
        if record == "R":
            last_tree = fields[1]
            recipes[last_tree] = fields[2]
        elif record == "S":
            literal_texts[fields[1]] = fields[2]
        elif record == "T":
            _, tree, form, count, distinct, text = fields
            counts["texts"] += 1
            try:
                tsql.check_statement(text)
            except tsql.Refused as refusal:
                # Grouped by another value than selected, the client's statement is refused
                # however it is written; compiled, the rule only shows it.
                if "Msg 8120" in str(refusal) and tsql.differs_only_in_values(
                        literal_texts.get(tree, "")):
                    counts["grouped by other values than selected, the client's mistake"] += 1
                else:
                    fail(form, str(refusal), tree, text)
                continue
            fault = placeholder_fault(form, text, int(count), int(distinct))
            if not fault and form == "Compile 2":
                fault = inline_fault(text)
            if fault:
                fail(form, fault, tree, text)
            else:
                counts["valid"] += 1
        elif record == "E":
            _, tree, form, number, description = fields
            counts["texts"] += 1
            if number == "5":
                counts[f"error 5 from {form}"] += 1
            else:
                fail(form, f"error {number}: {description}", tree, "")
        elif record == "B":
            _, number, description, recipe = fields
            counts["invalid"] += 1
            classes[reason_class("a call", f"error {number}: {description}")].append(
                (recipe, "", f"error {number}: {description}"))
    status = process.wait()
    if status != 0:
        counts["invalid"] += 1
        classes[f"the generator stopped with status {status}"].append(
            (recipes.get(last_tree, ""), "", "the last tree printed"))

    trees = len(recipes)
    print(f"{trees} trees, {counts['texts']} texts: {counts['valid']} valid, "
          + ", ".join(f"{counts[k]} {k}" for k in sorted(counts)
                      if k.startswith(("error 5", "grouped")))
          + f"; {counts['invalid']} invalid")
    for reason, cases in sorted(classes.items(), key=lambda c: -len(c[1])):
        print(f"\n{len(cases)} x {reason}")
        # The smallest trees first: they show the fault best.
        for recipe, text, why in sorted(cases, key=lambda c: len(c[0]))[:show]:
            print("  calls: " + "\n         ".join(recipe.split("; ")))
            if text:
                print(f"  wrote: {text}")
            print(f"  why:   {why}")
    return 1 if counts["invalid"] else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
