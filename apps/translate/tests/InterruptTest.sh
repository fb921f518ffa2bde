#!/usr/bin/env bash
# Ctrl-C stops the translation under way: the job is terminated (the
# engine's code-7 report on standard error), what was translated stays on
# standard output, and the exit status is 130.
set -uo pipefail
# Job control: a background job of a script would otherwise ignore SIGINT.
set -m
program="$1"
work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# Far more input than is translated before the interrupt arrives.
for i in $(seq 20000); do echo "The cat sat on the mat. I read a book."; done > "$work/in"
"$program" --from en --file "$work/in" > "$work/out" 2> "$work/err" &
pid=$!
# The interrupt comes once the first lines are out (bounded: 60 s).
for _ in $(seq 1200); do
  [ -s "$work/out" ] && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
[ -s "$work/out" ] || fail "no output before the interrupt"
kill -INT "$pid"
status=0
wait "$pid" || status=$?
[ "$status" -eq 130 ] || fail "exit status $status after Ctrl-C, not 130"
grep -q "code 7: " "$work/err" || fail "no report of the stop: $(head -c 400 "$work/err")"
lines=$(wc -l < "$work/out")
[ "$lines" -lt 20000 ] || fail "the whole input was translated ($lines lines)"
grep -q "猫" "$work/out" || fail "what was translated before the stop is lost"

[ "$failures" -eq 0 ] && echo "interrupt test passed"
exit "$failures"
