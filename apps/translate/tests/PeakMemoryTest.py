#!/usr/bin/env python3
"""The command line's peak memory on hostile lines, a line of a megabyte
included, stays under its ceiling: the child's maximum resident size, as the
kernel counts it."""
import resource
import subprocess
import sys

CEILING_MB = 256

def hostile_input():
    lines = [
        "' " * 5000,
        "( " * 5000,
        "[" * 2000 + "]" * 2000,
        "; " * 10000,
        ", " * 10000,
        "' ( [ ; " * (1 << 17),   # a megabyte of punctuation
        "the cat " * (1 << 17),   # a megabyte of words
        "The " + "a" * 70000 + " sat.",
        "The cat\0sat on the mat.",
        "' " * 399 + ".",
    ]
    return "".join(line + "\nThe cat sat on the mat.\n" for line in lines).encode()

def main():
    program = sys.argv[1]
    data = hostile_input()
    run = subprocess.run([program, "--from", "en"], input=data, capture_output=True)
    peak_mb = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
    failures = []
    if run.returncode != 0:
        failures.append("exit status %d: %s" % (run.returncode, run.stderr[:400]))
    if run.stdout.count(b"\n") != data.count(b"\n"):
        failures.append("%d lines in, %d out" % (data.count(b"\n"), run.stdout.count(b"\n")))
    if peak_mb > CEILING_MB:
        failures.append("peak %.1f MB over the %d MB ceiling" % (peak_mb, CEILING_MB))
    print("peak memory %.1f MB for %d bytes of hostile lines" % (peak_mb, len(data)))
    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0

if __name__ == "__main__":
    sys.exit(main())
