#!/usr/bin/env bash
# ./pennaro translate builds only what translating needs and hands its
# arguments to the translator unchanged. The script is sourced (it then only
# defines its functions), its build is stubbed and the translator replaced by
# a program that prints the arguments it receives, one per line.
#   PennaroScriptTest.sh PATH-TO-pennaro
set -uo pipefail
script="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# shellcheck source=/dev/null
source "$script" || { echo "FAIL: cannot source $script" >&2; exit 1; }
set +e

build_for_translation() { echo built >> "$work/built"; }
TRANSLATOR="$work/translator"
cat > "$TRANSLATOR" <<'PROGRAM'
#!/usr/bin/env bash
for argument in "$@"; do printf '[%s]\n' "$argument"; done
PROGRAM
chmod +x "$TRANSLATOR"

# Each case: the arguments given, then the lines the translator must receive.
check() {
  local name="$1" expected="$2"
  shift 2
  local received
  received="$(translate "$@")" || fail "$name: status $?"
  [ "$received" = "$expected" ] || fail "$name: received $(printf '%q' "$received"), expected $(printf '%q' "$expected")"
}

check "a text" "[I read a book.]" "I read a book."
check "several texts" $'[I read a book.]\n[The cat sleeps.]' "I read a book." "The cat sleeps."
check "a switch after a text" $'[I read a book.]\n[--politeness]\n[da]' "I read a book." --politeness da
check "dash dash then a dash text" $'[--]\n[-x]\n[two  words]' -- -x "two  words"
check "files" $'[--file]\n[a.txt]\n[--file=-]' --file a.txt --file=-
check "an empty text and spaces" $'[]\n[ lead]' "" " lead"
check "nothing" "" 

[ "$(wc -l < "$work/built")" -eq 7 ] || fail "the translator's build ran $(wc -l < "$work/built") times for 7 runs"
# The real build names only the translator's target.
grep -q 'build "$ROOT/build" pennaro_translator' "$script" || fail "translate does not build pennaro_translator alone"

if [ "$failures" -eq 0 ]; then echo "pennaro script test passed"; fi
exit "$failures"
