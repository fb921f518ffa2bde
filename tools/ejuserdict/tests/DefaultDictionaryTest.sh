#!/bin/bash
# The built default user dictionary is a user dictionary file with no entry,
# and a copy of it takes entries.
set -u
tool="$1"
template="$2"
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
[ "$("$tool" check "$template")" = "0 entries" ] || { echo "FAILED: $template is not an empty dictionary" >&2; exit 1; }
cp "$template" "$dir/USER.MQUEJ"
"$tool" add "$dir/USER.MQUEJ" --pos Noun --forms kettle --translation やかん || { echo "FAILED: add to a copy" >&2; exit 1; }
[ "$("$tool" check "$dir/USER.MQUEJ")" = "1 entries" ] || { echo "FAILED: the copy" >&2; exit 1; }
echo "default dictionary: passed"
