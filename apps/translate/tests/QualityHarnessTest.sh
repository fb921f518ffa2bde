#!/usr/bin/env bash
# The quality corpus's harness fails where it must: a group below a floor,
# without a floor or with too few rows, English leaking into the output, a
# row the effort budget ends, a translator writing into HOME. A fake
# translator answers each line from a table, and reports as the real one does.
set -uo pipefail
harness="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

mkdir -p "$work/corpus/en-ja" "$work/corpus/translate_line"
echo "seed" > "$work/corpus/translate_line/seed"   # not a direction folder: ignored
for i in 1 2 3 4 5 6 7 8; do printf 'en-ja\tdesu\tI like cats %s.\t私は猫が好きです。\n' "$i"; done > "$work/corpus/en-ja/good.tsv"
# The fake translator: "cats" gives the reference, "dogs" a leak, "budget"
# a budget end; MODE=home writes into HOME.
cat > "$work/translate" <<'FAKE'
#!/usr/bin/env bash
n=0
while IFS= read -r line; do
  n=$((n + 1))
  case "$line" in
    *budget*) echo "$line"; echo "report: line $n: ended by the effort budget" >&2 ;;
    *dogs*) echo "私は犬が好き don です。"; echo "report: line $n: fallback" >&2 ;;
    *) echo "私は猫が好きです。"; echo "report: line $n: parsed" >&2 ;;
  esac
done
[ "${MODE:-}" = home ] && touch "$HOME/.trace"
exit 0
FAKE
chmod +x "$work/translate"
run() { python3 "$harness" --corpus "$work/corpus" --floors "$work/floors.tsv" --translator en-ja="$work/translate" > "$work/out" 2>&1; }

printf 'en-ja/good\t1.00\t100.0\n' > "$work/floors.tsv"
run || fail "a corpus at its floors failed: $(cat "$work/out")"
grep -q '^en-ja/good .* 8 ' "$work/out" || fail "no group line: $(cat "$work/out")"

expect_failure() {  # name, text the failure names
  if run; then fail "$1: passed"; fi
  grep -q "FAIL: .*$2" "$work/out" || fail "$1: no failure naming '$2': $(grep FAIL "$work/out")"
}
printf 'en-ja/good\t1.00\t100.1\n' > "$work/floors.tsv"
expect_failure "a chrF below its floor" "chrF 100.0 fell below"
: > "$work/floors.tsv"
expect_failure "a group without a floor" "no floor recorded"
printf 'en-ja/good\t1.00\t0.0\n' > "$work/floors.tsv"
expect_failure "a floor of 0" "guards nothing"
printf 'en-ja/good\t1.00\t100.0\nen-ja/gone\t0.00\t10.0\n' > "$work/floors.tsv"
expect_failure "a floor with no rows" "gone: a floor with no rows"

printf 'en-ja/good\t0.00\t1.0\nen-ja/small\t0.00\t1.0\n' > "$work/floors.tsv"
printf 'en-ja\tdesu\tI like cats.\t私は猫が好きです。\n' > "$work/corpus/en-ja/small.tsv"
expect_failure "a group of one row" "small: 1 rows, at least 8"
rm "$work/corpus/en-ja/small.tsv"

printf 'en-ja/good\t0.00\t1.0\n' > "$work/floors.tsv"
printf "en-ja\tdesu\tI don't like dogs.\t私は犬が好きではありません。\n" >> "$work/corpus/en-ja/good.tsv"
expect_failure "English in the output" "good.tsv:9: English in the output: don"
sed -i '$d' "$work/corpus/en-ja/good.tsv"
printf 'en-ja\tdesu\tThe budget line.\t予算の行。\n' >> "$work/corpus/en-ja/good.tsv"
expect_failure "a row the budget ends" "good.tsv:9: ended by the effort budget"
sed -i '$d' "$work/corpus/en-ja/good.tsv"
printf 'en-ja\tdesu\tno references\n' >> "$work/corpus/en-ja/good.tsv"
expect_failure "a malformed row" "good.tsv:9: 3 fields"
sed -i '$d' "$work/corpus/en-ja/good.tsv"

MODE=home expect_failure "a translator writing into HOME" "wrote into HOME"
run || fail "the corpus is sound again but fails: $(grep FAIL "$work/out")"

[ "$failures" -eq 0 ] || exit 1
echo "quality harness test passed"
