#!/usr/bin/env bash
# Long sentences through the command-line translator: each is cut into
# clause islands and comes back as a translation, not a word gloss: every
# clause becomes a Japanese sentence of its own (the fallback's gloss keeps
# the semicolons and commas as they stand) and holds the Japanese of its
# content words.
set -uo pipefail
program="$1"
corpus="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

grep -v '^#' "$corpus" | grep -v '^$' > "$work/in"
"$program" --from en --file "$work/in" > "$work/out" 2> "$work/err" || fail "exit status $?: $(cat "$work/err")"
[ "$(wc -l < "$work/out")" -eq "$(wc -l < "$work/in")" ] || fail "not one line out for each line in"

# Content words per line, a few from each clause.
words=(
  "本 新聞 友 夕食 映画 ラジオ 歌"
  "学生 ノート 学校 図書館 昼食 窓 門"
  "事務所 駅 机 コンピュータ ソフトウ 箱 ロビー"
  "天気 公園 川 本 花 店 鳥 葉"
  "米 牛 野菜 パン ドア ねずみ バスケット"
  "病院 患者 花 事務所 部屋 スープ"
  "博物館 絵画 本 学校 絵 ガイド"
  "家 車 柵 屋根 花 窓 サンドイッチ 新聞"
  "橋 駅 学校 絵 夏 川"
  "小説 コピー 村 本 春 教室"
)
line=0
while IFS= read -r english && IFS= read -r japanese <&3; do
  line=$((line + 1))
  # Clauses: joined by a semicolon or by a comma and a conjunction.
  clauses=$(( $(grep -o ' ; \| , and ' <<< "$english" | wc -l) + 1 ))
  stops=$(grep -o '。' <<< "$japanese" | wc -l)
  [ "$stops" -eq "$clauses" ] || fail "line $line: $clauses clauses gave $stops sentences: $japanese"
  case "$japanese" in *';'*) fail "line $line: a semicolon was left as it stood: $japanese" ;; esac
  for word in ${words[$((line - 1))]}; do
    case "$japanese" in *"$word"*) ;; *) fail "line $line: no $word in: $japanese" ;; esac
  done
done < "$work/in" 3< "$work/out"
[ "$line" -eq "${#words[@]}" ] || fail "$line lines read, ${#words[@]} expected"

[ "$failures" -eq 0 ] || exit 1
echo "long sentences: $line lines translated clause by clause"
