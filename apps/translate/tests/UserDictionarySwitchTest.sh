#!/usr/bin/env bash
# User dictionaries on the command line: a user's own word changes the
# translation, the first dictionary given wins, and a file that cannot be
# opened is named with exit status 1 and nothing on standard output.
set -uo pipefail
program="$1"
userdict="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
export HOME="$work/home"
export PENNARO_HOME="$work/pennaro-home"
mkdir "$HOME"
# The engine runs in this process: no bus, no display.
unset DBUS_SESSION_BUS_ADDRESS DISPLAY WAYLAND_DISPLAY

mkdir "$work/mine" "$work/theirs"
"$userdict" create "$work/mine/BOOKS.MQUEJ" || fail "cannot make a user dictionary"
"$userdict" add "$work/mine/BOOKS.MQUEJ" --pos Noun --forms book --translation ブック ||
    fail "cannot add book"
"$userdict" create "$work/theirs/OTHER.MQUEJ" || fail "cannot make a second user dictionary"
"$userdict" add "$work/theirs/OTHER.MQUEJ" --pos Noun --forms book --translation 書物 ||
    fail "cannot add book to the second dictionary"

plain="$(echo "I read a book." | "$program" 2>"$work/err")" || fail "exit status $? without the switch"
case "$plain" in
  *本*) ;;
  *) fail "without the switch book is not 本: $plain" ;;
esac
case "$plain" in
  *ブック*) fail "the user word leaked into a run without the switch: $plain" ;;
esac

# A relative path is made absolute.
mine="$(cd "$work" && echo "I read a book." | "$program" --user-dictionary mine/BOOKS.MQUEJ 2>"$work/err")" ||
    fail "exit status $? with the switch: $(cat "$work/err")"
case "$mine" in
  *ブック*) ;;
  *) fail "the user entry did not change the translation: $mine" ;;
esac
case "$mine" in
  *本*) fail "the system word stayed beside the user word: $mine" ;;
esac
[ "${mine//ブック/本}" = "$plain" ] || fail "more than the word changed: $mine against $plain"

both="$(echo "I read a book." | "$program" --user-dictionary "$work/mine/BOOKS.MQUEJ" \
        --user-dictionary "$work/theirs/OTHER.MQUEJ" 2>/dev/null)" || fail "exit status $? with two switches"
case "$both" in
  *ブック*) ;;
  *) fail "the first dictionary given did not win: $both" ;;
esac
swapped="$(echo "I read a book." | "$program" --user-dictionary="$work/theirs/OTHER.MQUEJ" \
           --user-dictionary "$work/mine/BOOKS.MQUEJ" 2>/dev/null)" || fail "exit status $? swapped"
case "$swapped" in
  *書物*) ;;
  *) fail "the first dictionary given did not win when swapped: $swapped" ;;
esac

# Without the switch again: unchanged.
again="$(echo "I read a book." | "$program" 2>/dev/null)"
[ "$again" = "$plain" ] || fail "a later run without the switch changed: $again"

# A user's phrasal verb, its particle after the object: the user's sense
# replaces the system's (look up: shirabemasu).
"$userdict" create "$work/mine/PHRASAL.MQUEJ" || fail "cannot make a third user dictionary"
"$userdict" add "$work/mine/PHRASAL.MQUEJ" --pos Verb --subtype VT_part \
    --forms "look up" "looked up" "looked up" "looks up" "looking up" --translation 参照する \
    --inflected 参照した --postposition を || fail "cannot add look up"
phrasal="$(echo "I looked it up." | "$program" --user-dictionary "$work/mine/PHRASAL.MQUEJ" 2>/dev/null)" ||
    fail "exit status $? with the phrasal verb"
case "$phrasal" in
  *参照*) ;;
  *) fail "the user's phrasal verb did not translate looked it up: $phrasal" ;;
esac
case "$phrasal" in
  *調べ*) fail "the system's look up stayed beside the user's: $phrasal" ;;
esac

# User verbs in their forms: a suru verb (its past form derived by the tool),
# godan and vowel-stem verbs, in the present, the past and with their own
# past participle. Each must be the user's word, conjugated whole.
"$userdict" create "$work/mine/VERBS.MQUEJ" || fail "cannot make a verb dictionary"
"$userdict" add "$work/mine/VERBS.MQUEJ" --pos Verb --subtype VT \
    --forms research researched researched researches researching --translation 調査する \
    --postposition を || fail "cannot add research without --inflected"
"$userdict" add "$work/mine/VERBS.MQUEJ" --pos Verb --subtype VT \
    --forms consult consulted consulted consults consulting --translation 参照する \
    --inflected 参照した --postposition を || fail "cannot add consult"
"$userdict" add "$work/mine/VERBS.MQUEJ" --pos Verb --subtype VT \
    --forms scribble scribbled "" scribbles scribbling --translation 書く \
    --inflected 書いた --postposition を || fail "cannot add scribble"
"$userdict" add "$work/mine/VERBS.MQUEJ" --pos Verb --subtype VT \
    --forms gobble gobbled gobbled gobbles gobbling --translation 食べる \
    --inflected 食べた --postposition を || fail "cannot add gobble"
while IFS='|' read -r sentence expected; do
  got="$(echo "$sentence" | "$program" --user-dictionary "$work/mine/VERBS.MQUEJ" 2>/dev/null)" ||
      fail "exit status $? for $sentence"
  case "$got" in
    *"$expected"*) ;;
    *) fail "$sentence gave $got, not $expected" ;;
  esac
  case "$got" in
    *[a-zA-Z]*) fail "$sentence left letters in $got" ;;
  esac
done <<'SENTENCES'
I research the market.|調査します
I researched the market.|調査しました
She does not research it.|調査しません
He consults the book.|参照します
He consulted the book.|参照しました
The book was consulted.|参照されました
I scribbled a letter.|書きました
She scribbles letters.|書きます
I gobbled the cake.|食べました
SENTENCES

# A missing file and a damaged one: named on standard error, exit 1, no output.
for bad in "$work/missing.MQUEJ" "$work/damaged.MQUEJ"; do
  [ "$bad" = "$work/damaged.MQUEJ" ] && printf 'not a user dictionary at all, just text\n' > "$bad"
  echo "I read a book." | "$program" --user-dictionary "$bad" > "$work/out" 2> "$work/err"
  status=$?
  [ "$status" -eq 1 ] || fail "$(basename "$bad") gave exit status $status"
  [ ! -s "$work/out" ] || fail "$(basename "$bad") wrote to standard output: $(cat "$work/out")"
  grep -qF "$bad" "$work/err" || fail "$(basename "$bad") is not named: $(cat "$work/err")"
done

[ "$failures" -eq 0 ] || exit 1
echo "user dictionary switch: all checks passed"
