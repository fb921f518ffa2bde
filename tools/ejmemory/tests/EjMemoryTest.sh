#!/usr/bin/env bash
# ejmemory through the built program: create, add, find with other spacing
# and case, list in key order, remove, check, repair of a damaged copy, and
# the failures (each exits non-zero and names the file).
#   EjMemoryTest.sh EJMEMORY
set -uo pipefail
tool="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
tab=$'\t'

# expect STATUS COMMAND...: runs it, keeps its output in $work/out and $work/err.
expect() {
  local want="$1"
  shift
  "$tool" "$@" > "$work/out" 2> "$work/err"
  local got=$?
  [ "$got" -eq "$want" ] || fail "ejmemory $* exited $got, not $want: $(cat "$work/err")"
}
names_file() { grep -qF "$1" "$work/err" || fail "the message does not name $1: $(cat "$work/err")"; }

archive="$work/memory.MQMEJ"
expect 0 create "$archive"
[ "$(stat -c %s "$archive")" -eq 40048 ] || fail "a new archive is not 40,048 bytes"
expect 1 create "$archive"
names_file "$archive"

expect 0 add "$archive" "Good morning." "おはようございます"
expect 0 add "$archive" "Thank you very much." "どうもありがとう" "ありがとうございます"
expect 0 add "$archive" "Apple pie." "アップルパイ"
expect 1 add "$archive" "Nothing to say." " " ""
names_file "$archive"

expect 0 find "$archive" "  good   MORNING.  "
[ "$(cat "$work/out")" = "Good morning.${tab}おはようございます" ] || fail "find gave: $(cat "$work/out")"

expect 0 list "$archive"
printf 'Apple pie.\tアップルパイ\nGood morning.\tおはようございます\nThank you very much.\tどうもありがとう\tありがとうございます\n' > "$work/listed"
cmp -s "$work/out" "$work/listed" || fail "list gave: $(cat "$work/out")"

expect 0 check "$archive"
grep -q "sound, 3 sentences" "$work/out" || fail "check gave: $(cat "$work/out")"

# A damaged copy: cut inside its last record, the length field made to match.
damaged="$work/damaged.MQMEJ"
cp "$archive" "$damaged"
size=$(( $(stat -c %s "$damaged") - 12 ))
truncate -s "$size" "$damaged"
printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((size >> 24 & 255)) $((size >> 16 & 255)) $((size >> 8 & 255)) $((size & 255)))" |
  dd of="$damaged" bs=1 seek=40 conv=notrunc status=none
expect 1 check "$damaged"
names_file "$damaged"
expect 0 repair "$damaged"
grep -q "2 of 3 sentences kept" "$work/out" || fail "repair gave: $(cat "$work/out")"
expect 0 check "$damaged"
grep -q "sound, 2 sentences" "$work/out" || fail "check after repair gave: $(cat "$work/out")"
expect 1 find "$damaged" "Apple pie."
names_file "$damaged"

expect 0 remove "$archive" "thank you VERY much."
expect 1 find "$archive" "Thank you very much."
names_file "$archive"
expect 1 remove "$archive" "Thank you very much."
names_file "$archive"
expect 0 list "$archive"
[ "$(wc -l < "$work/out")" -eq 2 ] || fail "list after remove gave: $(cat "$work/out")"
[ ! -e "$archive.journal" ] || fail "a journal was left beside the archive"

missing="$work/none.MQMEJ"
for command in find list remove check repair add; do
  case $command in
    find | remove) expect 1 "$command" "$missing" "Good morning." ;;
    add) expect 1 add "$missing" "Good morning." "おはよう" ;;
    *) expect 1 "$command" "$missing" ;;
  esac
  names_file "$missing"
done
[ ! -e "$missing" ] || fail "a failing command made the missing file"

bad="$work/bad.MQMEJ"
printf 'this is not an archive, just some text of the right sort of length to pass\n' > "$bad"
cp "$bad" "$work/bad.before"
for command in list check repair; do
  expect 1 "$command" "$bad"
  names_file "$bad"
done
cmp -s "$bad" "$work/bad.before" || fail "a bad archive was changed"

expect 1 add "$archive" $'\xff\xfe' "x"
names_file "$archive"
expect 2 frobnicate "$archive"
expect 2 find "$archive"

[ "$failures" -eq 0 ] || exit 1
echo "ejmemory: all checks passed"
