#!/usr/bin/env bash
# A bus test program started with no session bus reachable must fail, and
# must not pass by skipping its tests.
set -uo pipefail
program="$1"
output="$("$program" 2>&1)"
status=$?
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
[ "$status" -ne 0 ] || fail "the program passed without a bus"
grep -q "FAILED" <<< "$output" || fail "no test failed"
if grep -q "SKIPPED" <<< "$output"; then fail "tests were skipped"; fi
[ "$failures" -eq 0 ] || { echo "$output" >&2; exit 1; }
