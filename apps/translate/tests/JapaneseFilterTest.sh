#!/usr/bin/env bash
# Japanese and English on one command line, run as a user runs it: each
# paragraph (or line) goes the way its script says, one line out for every
# line in, blank lines kept, and a line the J-to-E translator fails on comes
# back unchanged with a message and exit status 1.
#   JapaneseFilterTest.sh PROGRAM FAKE-PROGRAM-FOLDER
set -uo pipefail
program="$1"
fake="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
export HOME="$work/home"
mkdir "$HOME"
data="$(cd "$(dirname "$program")/../data" && pwd)"
# Kana and ideographs are three UTF-8 bytes led by E3 to E9.
japanese() { printf '%s' "$1" | LC_ALL=C grep -q $'[\xe3-\xe9]'; }

# English and Japanese paragraphs: each in the other language.
printf 'I read a book.\nThe cat sat.\n\n猫が魚を食べました。\n犬が走る。\n\n\nI like tea.\n' > "$work/in"
"$program" --file "$work/in" > "$work/out" 2> "$work/err" || fail "exit status $? on mixed paragraphs: $(cat "$work/err")"
[ "$(wc -l < "$work/out")" -eq 8 ] || fail "8 lines in gave $(wc -l < "$work/out") out"
for n in 1 2 8; do japanese "$(sed -n ${n}p "$work/out")" || fail "English line $n not in Japanese: $(sed -n ${n}p "$work/out")"; done
for n in 4 5; do
  line="$(sed -n ${n}p "$work/out")"
  japanese "$line" && fail "Japanese line $n still Japanese: $line"
  [ -n "$line" ] || fail "Japanese line $n gave an empty line"
done
for n in 3 6 7; do [ -z "$(sed -n ${n}p "$work/out")" ] || fail "blank line $n not kept"; done
case "$(sed -n 4p "$work/out")" in *[Cc]at*) ;; *) fail "猫 did not become cat: $(sed -n 4p "$work/out")" ;; esac

# An English paragraph holding one Japanese word stays English.
out="$("$program" "I like sushi 寿司 very much." 2>/dev/null)" || fail "exit status $? on one Japanese word"
case "$out" in *私*) ;; *) fail "the English paragraph was not translated into Japanese: $out" ;; esac

# --from auto-line: each line of a mixed paragraph in its own direction;
# by paragraph the same lines are one unit.
printf 'I read a book.\n猫が魚を食べました。\n' > "$work/in"
"$program" --from auto-line --file "$work/in" > "$work/out" 2>/dev/null || fail "exit status $? with auto-line"
japanese "$(sed -n 1p "$work/out")" || fail "auto-line: the English line was not translated"
japanese "$(sed -n 2p "$work/out")" && fail "auto-line: the Japanese line was not translated"

# --report: the input's own line numbers for English after Japanese.
printf '猫が魚を食べました。\n\nI read a book.\n' | "$program" --report > "$work/out" 2> "$work/err" ||
    fail "exit status $? with --report"
grep -q '^report: line 3: ' "$work/err" || fail "no report for line 3: $(cat "$work/err")"
grep -q '^report: line 1: ' "$work/err" && fail "a report for the Japanese line: $(cat "$work/err")"

# --from ja: an ASCII line comes back as it is, an empty line stays empty.
printf 'Hello, world.\n\n' | "$program" --from ja > "$work/out" 2>/dev/null || fail "exit status $? with --from ja"
[ "$(sed -n 1p "$work/out")" = "Hello, world." ] || fail "an ASCII line changed: $(sed -n 1p "$work/out")"
[ "$(wc -l < "$work/out")" -eq 2 ] && [ -z "$(sed -n 2p "$work/out")" ] || fail "the empty line was not kept"

# A line of two sentences: the library cuts it, one line comes out, without
# the blank the engine ends each sentence with.
out="$("$program" --from ja "私は学生です。彼は先生です。" 2>/dev/null)" || fail "exit status $? on two sentences"
[ "$out" = "I am a student. He is a teacher." ] || fail "two sentences gave: [$out]"

# --align prints the J-to-E alignment on standard error.
"$program" --from ja --align "猫が魚を食べました。" > "$work/out" 2> "$work/err" || fail "exit status $? with --align"
[ "$(wc -l < "$work/out")" -eq 1 ] || fail "--align changed standard output"
grep -q '^align: target [0-9]*+[0-9]* "[^"]*" source 0+1 "猫"' "$work/err" || fail "no alignment of 猫: $(cat "$work/err")"

# Switches of the E-to-J engine alone are refused under --from ja, by name.
"$program" --from ja --politeness da "猫" > "$work/out" 2> "$work/err" && fail "--politeness was taken with --from ja"
grep -q -- '--politeness' "$work/err" || fail "the refusal does not name --politeness: $(cat "$work/err")"
[ -s "$work/out" ] && fail "a refused run wrote to standard output"

# A Japanese page (its tags Latin) is one unit through the J-to-E markup
# chain: every tag, attribute and the comment come back byte for byte, the
# text in English; from a file, with --from ja or decided, and from
# standard input.
cat > "$work/page.html" <<'PAGE'
<html><head><title>Title</title></head><body class="main">
<!-- 目次: 猫と犬 -->
<p>猫が魚を食べました。</p>
<table border="1"><tr><td>犬が走る。</td><td><a href="next.html">私は学生です。</a></td></tr></table>
</body></html>
PAGE
tags() { grep -o '<[^>]*>' "$1"; }
for from in auto ja; do
  "$program" --html --from "$from" --file "$work/page.html" > "$work/out" 2> "$work/err" ||
      fail "a Japanese page with --from $from gave exit status $?: $(cat "$work/err")"
  [ "$(tags "$work/page.html")" = "$(tags "$work/out")" ] ||
      fail "the page's markup changed with --from $from: $(diff <(tags "$work/page.html") <(tags "$work/out"))"
  grep -q '<!-- 目次: 猫と犬 -->' "$work/out" || fail "the comment changed with --from $from: $(cat "$work/out")"
  grep -qi '<p>.*cat.*</p>' "$work/out" || fail "猫 did not become cat inside its P with --from $from: $(cat "$work/out")"
  grep -qi '<a href="next.html">.*student.*</a>' "$work/out" ||
      fail "the link text was not translated in place with --from $from: $(cat "$work/out")"
  sed 's/<!--.*-->//; s/<[^>]*>//g' "$work/out" | LC_ALL=C grep -q $'[\xe3-\xe9]' &&
      fail "Japanese text left outside the comment with --from $from: $(cat "$work/out")"
done
"$program" --html < "$work/page.html" > "$work/stdin-out" 2> "$work/err" ||
    fail "exit status $? on a Japanese page from standard input: $(cat "$work/err")"
cmp -s "$work/out" "$work/stdin-out" || fail "standard input gave another page: $(cat "$work/stdin-out")"
# An English-only run with --data leaves the folder and the J-to-E registry
# values alone; a Japanese run with --data at a copy of the J-to-E folder
# creates nothing inside it.
touch "$work/mark"
PENNARO_HOME="$work/english-home" "$program" --data "$data" "I read a book." > /dev/null 2>&1 ||
    fail "exit status $? of an English run with --data"
grep -rq 'JEPATH\|VMTLIBPATH' "$work/english-home" 2>/dev/null && fail "an English-only run wrote the J-to-E values"
[ -z "$(find "$data" -newer "$work/mark" -print -quit)" ] || fail "an English-only run changed its data folder"
mkdir -p "$work/copy"
cp -r "$data/je" "$work/copy/je"
(cd "$work/copy" && find . | sort) > "$work/before"
"$program" --from ja --data "$work/copy" "猫が魚を食べました。" > "$work/out" 2> "$work/err" ||
    fail "exit status $? of a Japanese run with --data: $(cat "$work/err")"
(cd "$work/copy" && find . | sort) > "$work/after"
cmp -s "$work/before" "$work/after" || fail "the Japanese run created inside its program folder: $(diff "$work/before" "$work/after")"
grep -rq 'VMTLIBPATH' "$PENNARO_HOME/config" || fail "the Japanese run did not write VMTLIBPATH"

# A line the translator fails on: its text back, a message, exit status 1.
# The recording fake, copied with a script that fails its first call.
mkdir -p "$work/fake/je/DLLs" "$work/fake/je/SYS"
cp "$fake/je/DLLs/VMTLIB2.dll" "$work/fake/je/DLLs/"
printf 'fail\t1\t1234\n' > "$work/fake/je/DLLs/fake-script.txt"
printf '猫です。\n犬です。\n' | "$program" --from ja --data "$work/fake" > "$work/out" 2> "$work/err"
status=$?
[ "$status" -eq 1 ] || fail "a failed line gave exit status $status"
[ "$(sed -n 1p "$work/out")" = "猫です。" ] || fail "the failed line did not come back: $(sed -n 1p "$work/out")"
[ "$(wc -l < "$work/out")" -eq 2 ] || fail "two lines in gave $(wc -l < "$work/out") out"
grep -q 'line 1' "$work/err" && grep -q 'code 23' "$work/err" ||
    fail "no message naming the line and code 23: $(cat "$work/err")"

[ "$failures" -eq 0 ] || exit 1
echo "all Japanese filter checks passed"
