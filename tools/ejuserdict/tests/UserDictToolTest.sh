#!/bin/bash
# ejuserdict end to end: make a file, add, list, find, update, remove, check,
# and the failures: each names the file and exits non-zero.
set -u
tool="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
export PENNARO_HOME="$dir/home"  # the suite writes nothing anywhere else
file="$dir/USER.MQUEJ"
fail() { echo "FAILED: $*" >&2; exit 1; }

"$tool" create "$file" || fail "create"
"$tool" create "$file" 2>"$dir/err" && fail "create over an existing file"
grep -q "USER.MQUEJ: the file exists" "$dir/err" || fail "create over: $(cat "$dir/err")"

"$tool" add "$file" --pos Noun --forms "rice cooker" "rice cookers" --translation 炊飯器 || fail "add noun"
"$tool" add "$file" --pos Verb --subtype VT --forms look "" "" looks --translation 調べる \
    --inflected 調べた --postposition を || fail "add verb"
"$tool" add "$file" --pos Noun --forms "rice  cooker" "rice cookers" --translation 炊飯器 2>"$dir/err" \
    && fail "a second equal add"
grep -q "an equal entry is in the file" "$dir/err" || fail "equal add: $(cat "$dir/err")"

# Validation faults come with their field and code.
"$tool" add "$file" --pos Verb --subtype VT --forms look --translation 見る 2>"$dir/err" && fail "invalid add"
grep -q "field 12, error 12" "$dir/err" || fail "fault list: $(cat "$dir/err")"
grep -q "USER.MQUEJ: the entry is not valid" "$dir/err" || fail "invalid add names the file"

# The inflected translation: derived where the spelling settles it (kanji and
# する), asked for with the choices where it does not, refused where the
# translation conjugates in one way only.
"$tool" add "$file" --pos Verb --subtype VI --forms study --translation 研究する || fail "add without --inflected"
"$tool" find "$file" study | grep -q 研究する || fail "the derived verb is not found"
"$tool" remove "$file" study || fail "remove study"
"$tool" add "$file" --pos Verb --subtype VT --forms alter --translation 変える --postposition を 2>"$dir/err" \
    && fail "a verb of two classes without --inflected"
grep -q "変える\" conjugates in more than one way: .*--inflected, one of: 変えた, 変えった" "$dir/err" \
    || fail "no choices named: $(cat "$dir/err")"
"$tool" add "$file" --pos Verb --subtype VT --forms seek --translation 探す --inflected 探した \
    --postposition を 2>"$dir/err" && fail "--inflected for a verb of one class"
grep -q "探す\" conjugates in one way only: leave out --inflected" "$dir/err" || fail "one class: $(cat "$dir/err")"
"$tool" find "$file" alter >/dev/null && fail "a refused verb was stored"

[ "$("$tool" list "$file")" = "$(printf 'Verb\tlook | looks\t調べる\t[を]\nNoun\trice cooker | rice cookers\t炊飯器')" ] \
    || fail "list: $("$tool" list "$file")"
[ "$("$tool" find "$file" LOOKS)" = "$(printf 'Verb\tlook | looks\t調べる\t[を]')" ] || fail "find"
"$tool" find "$file" cooker >/dev/null && fail "find of a word not in the file"

"$tool" update "$file" "Rice Cooker" --translation 電気釜 || fail "update"
"$tool" find "$file" "rice cookers" | grep -q 電気釜 || fail "updated translation"
"$tool" remove "$file" look --pos Noun 2>/dev/null && fail "remove of another part of speech"
"$tool" remove "$file" look || fail "remove"
[ "$("$tool" list "$file" | wc -l)" = 1 ] || fail "one entry left"
"$tool" check "$file" >"$dir/out" || fail "check"
grep -q "^1 entries" "$dir/out" || fail "check count"

# Entries move between files as the exchange text; the same again is refused
# entry by entry, the file left as it was.
"$tool" add "$file" --pos Verb --subtype VT --forms read read read reads reading --translation 読む \
    --postposition を || fail "add read"
"$tool" export "$file" >"$dir/all.xml" 2>"$dir/err" || fail "export: $(cat "$dir/err")"
grep -q "exported 2 entries" "$dir/err" || fail "export count: $(cat "$dir/err")"
grep -q "<Infinitive>read</Infinitive>" "$dir/all.xml" || fail "exported verb"
"$tool" export "$file" reads >"$dir/one.xml" 2>/dev/null || fail "export of a word"
[ "$(grep -c "<Entry>" "$dir/one.xml")" = 1 ] || fail "one entry exported"
"$tool" create "$dir/OTHER.MQUEJ" || fail "create other"
"$tool" import "$dir/OTHER.MQUEJ" "$dir/all.xml" 2>"$dir/err" || fail "import: $(cat "$dir/err")"
grep -q "0 entries refused" "$dir/err" || fail "import report: $(cat "$dir/err")"
[ "$("$tool" list "$dir/OTHER.MQUEJ" | wc -l)" = 2 ] || fail "two entries imported"
"$tool" import "$dir/OTHER.MQUEJ" "$dir/all.xml" 2>"$dir/err" || fail "import again"
grep -q "2 entries refused" "$dir/err" || fail "equal entries: $(cat "$dir/err")"
printf '<!DOCTYPE x [<!ENTITY a "b">]><DictEntryExportData>&a;</DictEntryExportData>' >"$dir/bad.xml"
"$tool" import "$dir/OTHER.MQUEJ" "$dir/bad.xml" 2>"$dir/err" && fail "import of a hostile text"
[ "$("$tool" list "$dir/OTHER.MQUEJ" | wc -l)" = 2 ] || fail "a refused import changed the file"
"$tool" remove "$file" read || fail "remove read"

"$tool" list "$dir/missing.MQUEJ" 2>"$dir/err" && fail "list of a missing file"
grep -q "missing.MQUEJ: no such file" "$dir/err" || fail "missing: $(cat "$dir/err")"
printf 'not a dictionary' >"$dir/junk.MQUEJ"
"$tool" check "$dir/junk.MQUEJ" 2>"$dir/err" && fail "check of junk"
grep -q "junk.MQUEJ: not a user dictionary file" "$dir/err" || fail "junk: $(cat "$dir/err")"
"$tool" frobnicate "$file" 2>/dev/null; [ $? = 2 ] || fail "unknown command exits 2"
echo "ejuserdict: all cases passed"
