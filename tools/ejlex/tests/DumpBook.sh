#!/usr/bin/env bash
# Dumps "book" from the built system dictionary with ejdict-dump: the text
# is UTF-8 (by default) and the entry's translations hold 本.
#   DumpBook.sh EJDICT_DUMP DICTIONARY
set -euo pipefail
dump="$1"
dictionary="$2"
out="$("$dump" "$dictionary" book)" || { echo "ejdict-dump failed"; exit 1; }
grep -qx "entry book" <<<"$out" || { echo "no entry for book:"; echo "$out"; exit 1; }
printf '%s' "$out" | iconv -f UTF-8 -t UTF-8 >/dev/null || { echo "the dump is not UTF-8"; exit 1; }
grep -q "$(printf '\xe6\x9c\xac')" <<<"$out" || { echo "no 本 in the dump:"; echo "$out"; exit 1; }
# A headword the dictionary does not hold: a message and status 1.
status=0
"$dump" "$dictionary" qxzvnotaword > /dev/null 2>&1 || status=$?
[ "$status" -eq 1 ] || { echo "a missing headword exited $status"; exit 1; }
echo "book: 本 found in the UTF-8 dump"
