#!/usr/bin/env bash
# ejalternates as a user runs it, over the bundled data: the alternates of a
# noun and of a verb of "I read a book.", each chosen one put into the
# sentence in the form of the word it replaces, and clear failures.
set -uo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# The program writes nothing outside its PENNARO_HOME: not even into HOME.
export HOME="$work/home"
mkdir "$HOME"

sentence="I read a book."

# The alternates: "N<TAB>target<TAB>source<TAB>enabled<TAB>dictionary" after two
# header lines.
alternates() { grep -P '^\d+\t' "$1"; }
target_of() { alternates "$1" | awk -F'\t' -v n="$2" '$1 == n { print $2 }'; }

"$program" "$sentence" 本 > "$work/noun" 2> "$work/err" || fail "exit status $? for 本: $(cat "$work/err")"
translation="$(sed -n 's/^translation: //p' "$work/noun")"
case "$translation" in
  *本*) ;;
  *) fail "the translation does not hold 本: $translation" ;;
esac
count="$(alternates "$work/noun" | wc -l)"
[ "$count" -gt 1 ] || fail "only $count alternate of 本"
[ "$(target_of "$work/noun" 1)" = 本 ] || fail "the sentence's own word is not offered first"
alternates "$work/noun" | awk -F'\t' 'NF != 5 || ($4 != 0 && $4 != 1) || $5 != 0 { exit 1 }' ||
  fail "a line is not number, target, source, enabled, dictionary 0: $(alternates "$work/noun")"

# The English word finds the same alternates.
"$program" "$sentence" book > "$work/english" 2> "$work/err" || fail "exit status $? for book: $(cat "$work/err")"
[ "$(alternates "$work/english")" = "$(alternates "$work/noun")" ] || fail "book and 本 list different alternates"
[ "$(alternates "$work/noun" | cut -f2 | sort | uniq -d)" = "" ] || fail "an alternate is offered twice"

# A noun is put in as it is listed.
second="$(target_of "$work/noun" 2)"
"$program" --choose 2 "$sentence" 本 > "$work/chosen" 2> "$work/err" || fail "exit status $? for --choose 2"
expected="${translation/本/$second}"
[ "$(sed -n 's/^chosen: //p' "$work/chosen")" = "$expected" ] ||
  fail "choosing $second gave '$(sed -n 's/^chosen: //p' "$work/chosen")', not '$expected'"

# A verb: a chosen suru-verb takes the form of the sentence's verb.
verb="${translation#*を}"
verb="${verb%。}"
"$program" "$sentence" "$verb" > "$work/verb" 2> "$work/err" || fail "exit status $? for $verb: $(cat "$work/err")"
pick="$(alternates "$work/verb" | awk -F'\t' '$2 ~ /する$/ { print $1; exit }')"
if [ -z "$pick" ]; then
  fail "no suru-verb among the alternates of $verb: $(alternates "$work/verb")"
else
  stem="$(target_of "$work/verb" "$pick")"
  stem="${stem%する}"
  case "$verb" in
    *ました) form="${stem}しました" ;;
    *ます) form="${stem}します" ;;
    *んだ | *った | *いた | *した) form="${stem}した" ;;
    *) form="${stem}する" ;;
  esac
  "$program" "$sentence" "$verb" --choose "$pick" > "$work/chosen" 2> "$work/err" ||
    fail "exit status $? for --choose $pick"
  chosen="$(sed -n 's/^chosen: //p' "$work/chosen")"
  [ "$chosen" = "${translation/$verb/$form}" ] ||
    fail "choosing $stem for $verb gave '$chosen', not '${translation/$verb/$form}'"
fi

# Learning a choice (the default preferences learn) writes the learning file
# of the system dictionary.
weights() { find "$PENNARO_HOME" -name '*Weights.xml' -exec cat {} + 2>/dev/null | md5sum; }
before="$(weights)"
"$program" --learn 2 "$sentence" 本 > "$work/out" 2> "$work/err" || fail "exit status $? for --learn 2: $(cat "$work/err")"
grep -q "^learned: 2$" "$work/out" || fail "--learn 2 did not say so: $(cat "$work/out")"
[ "$(weights)" != "$before" ] || fail "--learn 2 left the weights file as it was"

# Failures: a word the translation lacks, a choice beyond the list, bad use.
status=0
"$program" "$sentence" 猫 > "$work/out" 2> "$work/err" || status=$?
[ "$status" -eq 1 ] || fail "a word outside the translation exited $status"
[ ! -s "$work/out" ] || fail "a word outside the translation printed $(cat "$work/out")"
grep -q "is not a word of the translation" "$work/err" || fail "no message for a missing word: $(cat "$work/err")"
status=0
"$program" --choose 99 "$sentence" 本 > /dev/null 2> "$work/err" || status=$?
[ "$status" -eq 1 ] || fail "--choose 99 exited $status"
grep -q "there is no alternate 99" "$work/err" || fail "no message for --choose 99: $(cat "$work/err")"
status=0
"$program" "$sentence" > /dev/null 2> "$work/err" || status=$?
[ "$status" -eq 2 ] || fail "one operand exited $status"
grep -q "^usage:" "$work/err" || fail "no usage for one operand"
[ -z "$(ls -A "$HOME")" ] || fail "the program wrote into HOME: $(ls -A "$HOME")"

exit $((failures > 0))
