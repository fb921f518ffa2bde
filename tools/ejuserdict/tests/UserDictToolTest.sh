#!/bin/bash
# ejuserdict end to end: make a file, add, list, find, update, remove, check,
# and the failures: each names the file and exits non-zero.
set -u
tool="$1"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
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

"$tool" list "$dir/missing.MQUEJ" 2>"$dir/err" && fail "list of a missing file"
grep -q "missing.MQUEJ: no such file" "$dir/err" || fail "missing: $(cat "$dir/err")"
printf 'not a dictionary' >"$dir/junk.MQUEJ"
"$tool" check "$dir/junk.MQUEJ" 2>"$dir/err" && fail "check of junk"
grep -q "junk.MQUEJ: not a user dictionary file" "$dir/err" || fail "junk: $(cat "$dir/err")"
"$tool" frobnicate "$file" 2>/dev/null; [ $? = 2 ] || fail "unknown command exits 2"
echo "ejuserdict: all cases passed"
