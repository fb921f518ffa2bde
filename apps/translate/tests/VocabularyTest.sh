#!/usr/bin/env bash
# Everyday vocabulary through the translator as a user runs it: names in each
# proper-noun mode, contractions, negative words, time and place adverbs and
# case frames (VocabularyCases.tsv). Further arguments go to every run.
set -uo pipefail
program="$1"
cases="$2"
shift 2
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export HOME="$work/home"
mkdir "$HOME"
failures=0
count=0
while IFS=$'\t' read -r switches english wanted unwanted; do
  case "$switches" in '#'*|'') continue ;; esac
  count=$((count + 1))
  args=()
  [ "$switches" = "-" ] || read -r -a args <<< "$switches"
  out="$("$program" --from en "$@" "${args[@]}" -- "$english" 2>/dev/null)" || {
    echo "FAIL: $english: exit status $?" >&2; failures=$((failures + 1)); continue; }
  check() {  # texts separated by " | ", whether each must be there
    local list="$1" must="$2" text
    [ "$list" = "-" ] && return
    while [ -n "$list" ]; do
      text="${list%% | *}"
      if [ "$list" = "$text" ]; then list=""; else list="${list#* | }"; fi
      case "$out" in
        *"$text"*) [ "$must" = yes ] || { echo "FAIL: $switches $english: \"$text\" in $out" >&2; failures=$((failures + 1)); } ;;
        *) [ "$must" = no ] || { echo "FAIL: $switches $english: no \"$text\" in $out" >&2; failures=$((failures + 1)); } ;;
      esac
    done
  }
  check "$wanted" yes
  check "$unwanted" no
done < "$cases"
[ "$count" -ge 20 ] || { echo "FAIL: only $count cases read from $cases" >&2; failures=$((failures + 1)); }
echo "$count cases, $failures failures"
[ "$failures" -eq 0 ]
