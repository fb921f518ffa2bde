#!/usr/bin/env bash
# The table generator's check of split-pattern tables: the shipped table
# passes, and each faulty line of a fixture table is refused with its line.
set -uo pipefail
program="$1"
shipped="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

"$program" --check-split-patterns "$shipped" 2> "$work/err" || fail "the shipped table was refused: $(cat "$work/err")"

good=$'# fixture\n:\t-\t0\t1\nexcept-before\t10\n'
while IFS= read -r bad; do
    printf '%s%s\n' "$good" "$(printf "$bad")" > "$work/fixture.txt"
    if "$program" --check-split-patterns "$work/fixture.txt" 2> "$work/err"; then
        fail "accepted: $bad"
    elif ! grep -q 'fixture.txt:4: ' "$work/err"; then
        fail "no line number for $bad: $(cat "$work/err")"
    fi
done <<'LINES'
a b c d e f g\t-\t0\t0
abcdefghij abcdefghij abcdefghijk\t-\t0\t0
;\tsometimes\t0\t0
;\t-\t0
; and\t-\t5\t0
except-after\t1\textra
LINES
printf 'except-before\t10\n' > "$work/fixture.txt"
"$program" --check-split-patterns "$work/fixture.txt" 2> "$work/err" && fail "a lone exception was accepted"
grep -q 'fixture.txt:1: ' "$work/err" || fail "no line number for a lone exception: $(cat "$work/err")"

if [ "$failures" -ne 0 ]; then
    echo "$failures failed"
    exit 1
fi
echo "split pattern check: passed"
