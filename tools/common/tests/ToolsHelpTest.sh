#!/usr/bin/env bash
# Every program's --help prints its usage on standard output and exits 0; a
# usage error (no arguments, or an unknown switch) prints the usage on
# standard error and exits 2.
#   ToolsHelpTest.sh PROGRAM...
set -uo pipefail
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

for program in "$@"; do
  name="$(basename "$program")"
  "$program" --help > "$work/out" 2> "$work/err" < /dev/null
  status=$?
  [ "$status" -eq 0 ] || fail "$name --help exited $status"
  grep -q '^usage: ' "$work/out" || fail "$name --help printed no usage on standard output"
  [ ! -s "$work/err" ] || fail "$name --help wrote to standard error: $(cat "$work/err")"

  # The translator reads standard input without arguments: its usage error
  # is an unknown switch.
  if [ "$name" = pennaro-translate ]; then
    "$program" --no-such-switch > "$work/out" 2> "$work/err" < /dev/null
  else
    "$program" > "$work/out" 2> "$work/err" < /dev/null
  fi
  status=$?
  [ "$status" -eq 2 ] || fail "$name: a usage error exited $status"
  grep -q '^usage: ' "$work/err" || fail "$name: a usage error printed no usage on standard error"
  [ ! -s "$work/out" ] || fail "$name: a usage error wrote to standard output"
done

if [ "$failures" -eq 0 ]; then echo "$# programs follow the usage conventions"; fi
exit "$failures"
