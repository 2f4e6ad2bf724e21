#!/usr/bin/env bash
# Every code block of the README that follows a line "<!-- file: PATH -->" must hold exactly
# the text of the file PATH of the tree, so that what the README shows is what CI builds and
# runs. Usage: check_readme_code.sh README.md ROOT
set -euo pipefail
readme=$1
root=$2
blocks=$(mktemp -d)
trap 'rm -rf "$blocks"' EXIT
awk -v out="$blocks" '
  inside && /^```/ { inside = 0; close(file); next }
  inside { print > file; next }
  /^<!-- file: .* -->$/ { path = $3; next }
  path != "" && /^```/ { n++; file = out "/" n; printf "" > file; print n, path; path = ""; inside = 1 }
' "$readme" > "$blocks/list"
failed=0
checked=0
while read -r n path; do
  checked=$((checked + 1))
  if ! diff -u --label "README: $path" --label "$path" "$blocks/$n" "$root/$path"; then failed=1; fi
done < "$blocks/list"
if [[ $checked -eq 0 ]]; then
  echo "the README shows no file"
  exit 1
fi
echo "$checked files shown in the README checked"
exit $failed
