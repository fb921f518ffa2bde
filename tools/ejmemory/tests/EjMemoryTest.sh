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

# Similar sentences, with their scores.
similar="$work/similar.MQMEJ"
expect 0 create "$similar"
expect 0 add "$similar" "We sell cheap tea today." "今日は安いお茶を売ります"
expect 0 add "$similar" "We sell coffee." "コーヒーを売ります"
expect 0 similar "$similar" "we sell cheap tea."
[ "$(cat "$work/out")" = "80${tab}We sell cheap tea today.${tab}今日は安いお茶を売ります" ] || fail "similar gave: $(cat "$work/out")"
expect 0 similar "$similar" "Zebras run fast and far." 85
[ ! -s "$work/out" ] || fail "similar at 85 gave: $(cat "$work/out")"
expect 0 similar "$similar" "We sell tea." 0
[ "$(wc -l < "$work/out")" -eq 2 ] || fail "similar at 0 gave: $(cat "$work/out")"
expect 2 similar "$similar" "We sell tea." 101
expect 2 similar "$similar" "We sell tea." "6O"

# Conversion of an archive of the older format (version 3 at bytes 4-5).
old="$work/old.MQMEJ"
cp "$similar" "$old"
printf '\x00\x03' | dd of="$old" bs=1 seek=4 conv=notrunc status=none
cp "$old" "$work/old.before"
expect 1 convert "$old" --mode 1
names_file "$old"
cmp -s "$old" "$work/old.before" || fail "a refused conversion changed the archive"
expect 2 convert "$old" --mode 7
expect 2 convert "$old" --mode
expect 0 convert "$old"
grep -qF "backup written to $work/old.M35.tma" "$work/out" || fail "convert gave: $(cat "$work/out")"
grep -q "converted, 2 sentences" "$work/out" || fail "convert gave: $(cat "$work/out")"
cmp -s "$work/old.M35.tma" "$work/old.before" || fail "the backup differs from the old archive"
[ "$(od -An -tx1 -j4 -N2 "$old" | tr -d ' ')" = "0004" ] || fail "the converted archive is not version 4"
expect 0 check "$old"
expect 0 add "$old" "A new sentence." "新しい文"
cp "$similar" "$work/nobackup.MQMEJ"
expect 0 convert "$work/nobackup.MQMEJ" --mode 2
[ ! -e "$work/nobackup.M35.tma" ] || fail "mode 2 wrote a backup"
ls -a "$work" | grep -q "convert-" && fail "a conversion left its temporary file"

[ "$failures" -eq 0 ] || exit 1
echo "ejmemory: all checks passed"
