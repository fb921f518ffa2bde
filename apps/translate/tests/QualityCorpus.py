#!/usr/bin/env python3
"""The translation-quality regression corpus: runs every row through its
direction's translator, prints per-group exact-match rates and chrF, and
fails when a group falls below either of its recorded floors.

Usage:
  QualityCorpus.py --corpus DIR --floors FILE --translator DIRECTION=PROGRAM...
                   [--write-floors FILE] [-v]

The corpus folder holds one folder per direction (en-ja, ja-en), and in it
one file per construction group (<group>.tsv). A row is

  direction <TAB> style <TAB> source <TAB> reference | reference ...

with the style one of desu (polite), da (plain), dearu (formal written), or
- where the direction has no styles. Lines starting with # are comments.

A row whose output holds a run of ASCII letters that is no word of its
source (English leaking into the Japanese) fails.

The floors file holds a line per group: "<direction>/<group> <TAB> exact
<TAB> chrF", exact as a fraction of the group's rows and chrF as the group's
mean sentence score. A group with no floor, a floor of chrF 0, or fewer than
eight rows fails. --write-floors writes today's figures as floors (rounded
down), to be committed when coverage grows; a floor is never lowered without
a reason in the commit.

chrF is the character n-gram F-score (n = 1..6, beta = 2, precision and
recall averaged over the orders present) of NFKC-normalised text with white
space removed; each row takes its best reference.
"""
import argparse
import math
import os
import re
import subprocess
import sys
import tempfile
import unicodedata
from collections import Counter, defaultdict

MIN_ROWS = 8
STYLE_SWITCH = {"desu": "desu", "da": "da", "dearu": "dearu"}


def normalise(text):
    return "".join(unicodedata.normalize("NFKC", text).split())


def ngrams(text, n):
    return Counter(text[i:i + n] for i in range(len(text) - n + 1))


def chrf(hypothesis, reference, max_n=6, beta=2.0):
    hypothesis, reference = normalise(hypothesis), normalise(reference)
    if not hypothesis or not reference:
        return 100.0 if hypothesis == reference else 0.0
    precisions, recalls = [], []
    for n in range(1, max_n + 1):
        h, r = ngrams(hypothesis, n), ngrams(reference, n)
        if not h or not r:
            continue
        matched = sum((h & r).values())
        precisions.append(matched / sum(h.values()))
        recalls.append(matched / sum(r.values()))
    if not precisions:
        return 0.0
    p, r = sum(precisions) / len(precisions), sum(recalls) / len(recalls)
    if p + r == 0:
        return 0.0
    return 100.0 * (1 + beta ** 2) * p * r / (beta ** 2 * p + r)


class Row:
    def __init__(self, group, line_number, direction, style, source, references):
        self.group = group
        self.line_number = line_number
        self.direction = direction
        self.style = style
        self.source = source
        self.references = references
        self.output = ""
        self.result = ""  # the translator's --report result of the row's sentence(s)


def read_corpus(folder):
    rows, problems = [], []
    for direction in sorted(os.listdir(folder)):
        path = os.path.join(folder, direction)
        # Direction folders are named like en-ja; others (fuzz seeds) are not corpus.
        if not os.path.isdir(path) or len(direction) != 5 or direction[2] != "-":
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith(".tsv"):
                continue
            group = f"{direction}/{name[:-4]}"
            with open(os.path.join(path, name), encoding="utf-8") as f:
                for number, line in enumerate(f, 1):
                    line = line.rstrip("\n")
                    if not line.strip() or line.startswith("#"):
                        continue
                    fields = line.split("\t")
                    where = f"{group}.tsv:{number}"
                    if len(fields) != 4:
                        problems.append(f"{where}: {len(fields)} fields, 4 expected")
                        continue
                    row_direction, style, source, references = fields
                    if row_direction != direction:
                        problems.append(f"{where}: direction {row_direction} in the {direction} folder")
                        continue
                    if style != "-" and style not in STYLE_SWITCH:
                        problems.append(f"{where}: unknown style {style}")
                        continue
                    refs = [r.strip() for r in references.split("|") if r.strip()]
                    if not source.strip() or not refs:
                        problems.append(f"{where}: a source and at least one reference are needed")
                        continue
                    rows.append(Row(group, number, direction, style, source.strip(), refs))
    return rows, problems


def translate(rows, translators, environment):
    """Runs each direction and style as one translator process, a row a line."""
    batches = defaultdict(list)
    for row in rows:
        batches[(row.direction, row.style)].append(row)
    for (direction, style), batch in sorted(batches.items()):
        program = translators.get(direction)
        if program is None:
            raise SystemExit(f"no translator given for {direction}")
        # The source language of the direction; the report and the styles
        # are the E-to-J engine's own.
        source = direction.split("-")[0]
        command = [program, "--from", source]
        if source == "en":
            command.append("--report")
        if style != "-":
            command += ["--politeness", STYLE_SWITCH[style]]
        text = "".join(row.source + "\n" for row in batch)
        result = subprocess.run(command, input=text, capture_output=True, text=True, env=environment)
        if result.returncode != 0:
            raise SystemExit(f"{' '.join(command)} failed ({result.returncode}): {result.stderr.strip()}")
        lines = result.stdout.split("\n")
        if lines and lines[-1] == "":
            lines.pop()
        if len(lines) != len(batch):
            raise SystemExit(f"{' '.join(command)}: {len(batch)} lines in, {len(lines)} out")
        for row, line in zip(batch, lines):
            row.output = line
        # "report: line N: result": a row's line number is its place in the batch.
        for report in result.stderr.split("\n"):
            parts = report.split(": ", 2)
            if len(parts) == 3 and parts[0] == "report" and parts[1].startswith("line "):
                number = int(parts[1][5:])
                if 1 <= number <= len(batch):
                    row = batch[number - 1]
                    # A row of several sentences takes the first result that is not "parsed".
                    if row.result in ("", "parsed"):
                        row.result = parts[2]


def read_floors(path):
    floors = {}
    if not os.path.exists(path):
        return floors
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            group, exact, score = line.split("\t")
            floors[group] = (float(exact), float(score))
    return floors


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--corpus", required=True)
    parser.add_argument("--floors", required=True)
    parser.add_argument("--translator", action="append", default=[], metavar="DIRECTION=PROGRAM")
    parser.add_argument("--write-floors")
    parser.add_argument("-v", action="store_true", help="print every row")
    args = parser.parse_args(argv)

    translators = dict(t.split("=", 1) for t in args.translator)
    rows, failures = read_corpus(args.corpus)
    if not rows:
        failures.append(f"no rows in {args.corpus}")
    # The translators run with HOME at an empty folder, which must stay empty:
    # nothing is written outside the test's PENNARO_HOME.
    with tempfile.TemporaryDirectory() as home:
        translate(rows, translators, dict(os.environ, HOME=home))
        if os.listdir(home):
            failures.append(f"a translator wrote into HOME: {sorted(os.listdir(home))}")

    by_group = defaultdict(list)
    for row in rows:
        row.score = max(chrf(row.output, r) for r in row.references)
        row.exact = any(normalise(row.output) == normalise(r) for r in row.references)
        by_group[row.group].append(row)
        if args.v:
            mark = "=" if row.exact else " "
            print(f"{row.score:6.1f} {mark} [{row.style}] {row.source}  ({row.result})\n         {row.output}")

    # English never leaks into the Japanese: every run of ASCII letters in an
    # output is a word of its source (a name, an acronym, an unknown word).
    # Full-width letters are the dictionary's own renderings (ＭＢ).
    for row in rows:
        if row.direction != "en-ja":
            continue
        # Source words whole ("don't" is no "don"), their punctuation stripped;
        # a word with an apostrophe that is no contraction (o'clock) also
        # stands for its pieces, which the tokenizer keeps apart.
        words = {w.strip(".,;:!?\"()[]{}") for w in row.source.split()}
        for word in list(words):
            pieces = re.split(r"['’]", word)
            if len(pieces) > 1 and pieces[-1].lower() not in ("t", "s", "re", "ll", "ve", "d", "m"):
                words.update(pieces)
        leaked = set(re.findall(r"[A-Za-z]+(?:['’][A-Za-z]+)*", row.output)) - words
        if leaked:
            failures.append(f"{row.group}.tsv:{row.line_number}: English in the output: {' '.join(sorted(leaked))}")

    floors = read_floors(args.floors)
    figures = {}
    print(f"{'group':28s} {'rows':>4s} {'exact':>6s} {'floor':>6s} {'chrF':>6s} {'floor':>6s} {'fallback':>8s}")
    for group, group_rows in sorted(by_group.items()):
        exact = sum(r.exact for r in group_rows) / len(group_rows)
        score = sum(r.score for r in group_rows) / len(group_rows)
        figures[group] = (exact, score)
        floor = floors.get(group)
        shown = f"{floor[0]:6.2f} {score:6.1f} {floor[1]:6.1f}" if floor else f"{'-':>6s} {score:6.1f} {'-':>6s}"
        fallbacks = sum(r.result == "fallback" for r in group_rows)
        print(f"{group:28s} {len(group_rows):4d} {exact:6.2f} {shown} {fallbacks:8d}")
        for r in group_rows:
            # The effort budget is for hostile input: no sentence of the corpus may reach it.
            if r.result.startswith("ended by the effort budget"):
                failures.append(f"{group}.tsv:{r.line_number}: ended by the effort budget")
        if len(group_rows) < MIN_ROWS:
            failures.append(f"{group}: {len(group_rows)} rows, at least {MIN_ROWS} needed")
        if floor is None:
            failures.append(f"{group}: no floor recorded")
            continue
        if floor[1] <= 0:
            failures.append(f"{group}: a chrF floor of 0 guards nothing")
        if exact + 1e-9 < floor[0]:
            failures.append(f"{group}: exact {exact:.2f} fell below its floor {floor[0]:.2f}")
        if score + 1e-9 < floor[1]:
            failures.append(f"{group}: chrF {score:.1f} fell below its floor {floor[1]:.1f}")
    for group in sorted(set(floors) - set(by_group)):
        failures.append(f"{group}: a floor with no rows")

    total = sum(r.score for r in rows) / max(len(rows), 1)
    exact_rows = sum(r.exact for r in rows)
    parsed_rows = sum(r.result == "parsed" for r in rows)
    print(f"all: chrF {total:.1f}  exact {exact_rows}/{len(rows)}  parsed {parsed_rows}/{len(rows)}")

    if args.write_floors:
        with open(args.write_floors, "w", encoding="utf-8") as f:
            f.write("# group\texact (fraction of rows)\tchrF (mean), floors that only rise\n")
            for group, (exact, score) in sorted(figures.items()):
                f.write(f"{group}\t{math.floor(exact * 100) / 100:.2f}\t{math.floor(score * 10) / 10:.1f}\n")

    for failure in failures:
        print(f"FAIL: {failure}", file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
