#!/usr/bin/env bash
# The translator as a filter, run as a user runs it: one line out for every
# line in, nothing else on standard output, and a clear failure when its data
# cannot be opened.
set -uo pipefail
program="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
# The translator writes nothing outside its PENNARO_HOME: not even into HOME.
export HOME="$work/home"
mkdir "$HOME"

long_word="$(printf 'x%.0s' $(seq 81))"

# A sentence, one the translator refuses (a word of 81 letters), an empty line.
printf 'I read a book.\nThe %s is here.\n\n' "$long_word" > "$work/in"
"$program" --from en < "$work/in" > "$work/out" 2> "$work/err" || fail "exit status $? on three lines"
[ "$(wc -l < "$work/out")" -eq 3 ] || fail "three lines in gave $(wc -l < "$work/out") lines out"
first="$(sed -n 1p "$work/out")"
# The bundled grammar reads the sentence: the object comes before the verb,
# which only a parse gives (the fallback glosses the words in English order).
case "$first" in
  *本*読*) ;;
  *) fail "the sentence was not translated in Japanese order: $first" ;;
esac
[ "$(sed -n 2p "$work/out")" = "The $long_word is here." ] || fail "the refused line did not come back unchanged"
[ -z "$(sed -n 3p "$work/out")" ] || fail "the empty line did not stay empty"

# The word alignment goes to standard error and names the words it joins.
echo "I read a book." | "$program" --from en --align > "$work/out" 2> "$work/err" || fail "exit status $? with --align"
[ "$(wc -l < "$work/out")" -eq 1 ] || fail "--align changed standard output"
grep -q '^align: target [0-9]*+[0-9]* "本[^"]*" source 9+4 "book"' "$work/err" ||
    fail "no alignment of book: $(cat "$work/err")"

# Noun phrases carry their head noun's meaning: an animal is something that
# "is" (iru), a book something that "is there" (aru).
printf 'There is a dog in the park.\nThere is a book on the desk.\n' | "$program" --from en > "$work/out" 2>/dev/null ||
    fail "exit status $? on there-is sentences"
case "$(sed -n 1p "$work/out")" in *います*) ;; *) fail "an animal subject did not take iru: $(sed -n 1p "$work/out")" ;; esac
case "$(sed -n 2p "$work/out")" in *あります*) ;; *) fail "a thing did not take aru: $(sed -n 2p "$work/out")" ;; esac

# A line without a final line end still gives one line.
printf 'I read a book.' | "$program" --from en > "$work/out" 2>/dev/null || fail "exit status $? without a line end"
[ "$(wc -l < "$work/out")" -eq 1 ] || fail "an unended line gave $(wc -l < "$work/out") lines"

# Characters code page 932 cannot hold: still exactly one line.
printf 'I like \xf0\x9f\x8d\xa3 and \xc3\xa9clairs \xe2\x80\x94 really.\n' | "$program" --from en > "$work/out" 2>/dev/null ||
    fail "exit status $? on characters outside code page 932"
[ "$(wc -l < "$work/out")" -eq 1 ] || fail "a line outside code page 932 gave $(wc -l < "$work/out") lines"

# Such characters, and words whose accents the code page folds, come out as
# they went in, and never as a question mark the input did not have.
kept_case() {  # name, input line, text the output must hold
  local name="$1" input="$2" kept="$3" out
  out="$(printf '%s\n' "$input" | "$program" --from en 2>/dev/null)" || fail "$name: exit status $?"
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 1 ] || fail "$name: not one line: $out"
  case "$out" in *"$kept"*) ;; *) fail "$name: $kept is lost: $out" ;; esac
  case "$out" in *'?'*|*'？'*) fail "$name: a question mark appeared: $out" ;; esac
}
kept_case "an emoji" "I like $(printf '\xf0\x9f\x8d\xa3')." "$(printf '\xf0\x9f\x8d\xa3')"
kept_case "a Cyrillic word" "I read the книга." "книга"
kept_case "invalid UTF-8" "$(printf 'I read a \xff book.')" "$(printf '\xef\xbf\xbd')"
kept_case "an accented French word" "I like the garçon." "garçon"
# A line of Japanese is no English: it comes back as it is, without する.
[ "$(printf 'こんにちは\n' | "$program" --from en 2>/dev/null)" = "こんにちは" ] || fail "a Japanese line was changed"

# --report: each sentence's outcome with its input line number on standard
# error, and a summary with the number of jobs; standard output is unchanged.
quotes="$(printf '" %.0s' $(seq 390))"
printf 'I read a book.\n\n%s\n%s.\n' "$(printf 'word %.0s' $(seq 121))" "$quotes" |
    "$program" --from en --report > "$work/out" 2> "$work/err" || fail "exit status $? with --report"
[ "$(wc -l < "$work/out")" -eq 4 ] || fail "--report changed standard output"
expected='report: line 1: parsed
report: line 3: refused (more than 120 words)
report: line 4: ended by the effort budget
report: 3 sentences in 4 lines, 1 job: 1 parsed, 0 fallback, 1 refused, 1 ended by the effort budget, 0 not translated'
[ "$(cat "$work/err")" = "$expected" ] || fail "--report wrote: $(cat "$work/err")"
# Texts and files count their lines together; a sentence the grammar cannot
# read whole (words in no English order) is reported as the fallback's.
printf 'The cat sat.\n' > "$work/more"
"$program" --from en --report "I read a book." --file "$work/more" "I the a book read." \
    > /dev/null 2> "$work/err" || fail "exit status $? with --report over texts and a file"
grep -q '^report: line 2: parsed$' "$work/err" || fail "the file's line was not line 2: $(cat "$work/err")"
grep -q '^report: line 3: fallback$' "$work/err" || fail "no fallback reported: $(cat "$work/err")"

# Nothing in, nothing out.
"$program" --from en < /dev/null > "$work/out" 2>/dev/null || fail "exit status $? on empty input"
[ ! -s "$work/out" ] || fail "empty input gave output"

# A file that cannot be read: a message naming it and a failure status.
"$program" --from en --file "$work/missing.txt" > "$work/out" 2> "$work/err" && fail "a missing file did not fail"
grep -q "missing.txt" "$work/err" || fail "the message does not name the missing file: $(cat "$work/err")"

# A data folder without the system dictionary: the engine's report (code 2,
# the file it could not open) on standard error, nothing on standard output.
mkdir "$work/nodata"
echo "I read a book." | "$program" --from en --data "$work/nodata" > "$work/out" 2> "$work/err"
status=$?
[ "$status" -eq 1 ] || fail "a data folder without a dictionary gave exit status $status"
grep -q "severity 3, code 2: " "$work/err" || fail "no code-2 report: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "a failed start wrote to standard output"

# A data folder given by a relative path is the same folder: another folder
# with the bundled data's files translates the same.
data="$(cd "$(dirname "$program")/../data" && pwd)"
mkdir "$work/copy"
for file in "$data"/*; do ln -s "$file" "$work/copy/"; done
out="$(cd "$work" && echo "I read a book." | "$program" --from en --data copy 2> "$work/err")" ||
    fail "exit status $? with a copy of the data: $(cat "$work/err")"
[ "$out" = "$(echo "I read a book." | "$program" --from en 2>/dev/null)" ] ||
    fail "a copy of the data translated differently: $out"

# Any preference of the engine's set: a dictionary list naming a dictionary
# that is not there is reported by the engine.
echo "I read a book." | "$program" --from en --pref "Dictionary_0=$work/mine.sdej" > "$work/out" 2> "$work/err" &&
    fail "a dictionary that cannot be opened did not fail"
grep -q "mine.sdej" "$work/err" || fail "the message does not name the dictionary: $(cat "$work/err")"
[ ! -s "$work/out" ] || fail "a failed start wrote to standard output"

# Unknown switches are refused with the usage.
"$program" --from en --frobnicate < /dev/null > /dev/null 2>&1 && fail "an unknown switch was accepted"

# Alternates: up to K tab-separated translations a line; K from 2 to 20.
printf 'I saw the bank.\n' | "$program" --from en --alternatives 3 --select bank > "$work/out" 2> "$work/err" ||
    fail "exit status $? with --alternatives"
[ "$(wc -l < "$work/out")" -eq 1 ] || fail "--alternatives gave $(wc -l < "$work/out") lines"
[ "$(awk -F '\t' '{ print NF }' "$work/out")" -ge 2 ] || fail "--select bank gave one text: $(cat "$work/out")"
for k in 1 21; do
  "$program" --from en --alternatives "$k" "I saw the bank." > /dev/null 2>&1
  status=$?
  [ "$status" -eq 2 ] || fail "--alternatives $k exited $status, not 2"
done

[ -z "$(ls -A "$HOME")" ] || fail "the translator wrote into HOME: $(ls -A "$HOME")"

if [ "$failures" -eq 0 ]; then echo "filter test passed"; fi
exit "$failures"
