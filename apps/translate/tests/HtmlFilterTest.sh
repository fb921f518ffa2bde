#!/usr/bin/env bash
# The translator over an HTML page, run as a user runs it: the page comes out
# with its markup, its script as it was and one BASE element with the address
# given; a page over the job cap is refused with nothing on standard output.
set -uo pipefail
program="$1"
page="$2"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
export HOME="$work/home"
mkdir "$HOME"

"$program" --html --base-url http://example.org/dir/ < "$page" > "$work/out" 2> "$work/err" ||
    fail "exit status $? on the page"
[ -s "$work/err" ] && fail "messages on standard error: $(cat "$work/err")"
[ "$(grep -c '<BASE href="http://example.org/dir/">' "$work/out")" -eq 1 ] ||
    fail "not one BASE element: $(cat "$work/out")"
grep -qF 'if (a < b && c > d) { write("<p>x</p>"); }' "$work/out" || fail "the script changed"
grep -qF '<!-- a comment with <B>tags</B> & text -->' "$work/out" || fail "the comment changed"
grep -q '<H1>.*本.*</H1>' "$work/out" || fail "the heading was not translated: $(cat "$work/out")"
[ "$(tail -c 15 "$work/out")" = "</BODY></HTML>" ] || fail "the page's end changed"

"$program" --html --job-threshold 100 --job-cap 200 < "$page" > "$work/out" 2> "$work/err"
status=$?
[ "$status" -eq 1 ] || fail "a page over the cap gave exit status $status"
[ -s "$work/out" ] && fail "a page over the cap wrote: $(cat "$work/out")"
grep -q 'job cap of 200 bytes' "$work/err" || fail "no message naming the cap: $(cat "$work/err")"

[ "$failures" -eq 0 ] || exit 1
echo "html filter: all checks passed"
