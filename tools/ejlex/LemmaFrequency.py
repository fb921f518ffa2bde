#!/usr/bin/env python3
"""Ranks English lemmas by how often WordNet's tagged text met them.

The counts of cntlist.rev ("lemma%ss_type:lex_filenum:... sense count") are
summed per lemma over all its senses and parts of speech. Only single words
of letters are ranked. Each output line is

    rank <TAB> lemma <TAB> count <TAB> part of speech met most (n, v, a, r)

Caveats the ranking carries: the taggers tagged proper names as the lemmas
person, group and location, which are therefore far too high, and function
words (the, of, and ...) were never tagged, so they are absent.

    LemmaFrequency.py [--wordnet DIR] [--top N]
"""
import argparse
import collections
import os
import re
import sys

POS_OF_SS_TYPE = {"1": "n", "2": "v", "3": "a", "4": "r", "5": "a"}


def rank(counts_file):
    total = collections.Counter()
    by_pos = collections.defaultdict(collections.Counter)
    for line in counts_file:
        fields = line.split()
        if len(fields) != 3 or "%" not in fields[0]:
            continue
        lemma, key = fields[0].split("%", 1)
        if not re.fullmatch(r"[a-z]+", lemma):
            continue
        count = int(fields[2])
        total[lemma] += count
        by_pos[lemma][POS_OF_SS_TYPE.get(key[:1], "n")] += count
    ordered = sorted(total.items(), key=lambda item: (-item[1], item[0]))
    for number, (lemma, count) in enumerate(ordered, start=1):
        pos = max(sorted(by_pos[lemma].items()), key=lambda item: item[1])[0]
        yield number, lemma, count, pos


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--wordnet", default="/usr/share/wordnet")
    parser.add_argument("--top", type=int, default=0, help="print only the first N lemmas")
    args = parser.parse_args()
    with open(os.path.join(args.wordnet, "cntlist.rev"), encoding="utf-8") as counts:
        for number, lemma, count, pos in rank(counts):
            if args.top and number > args.top:
                break
            print(f"{number}\t{lemma}\t{count}\t{pos}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
