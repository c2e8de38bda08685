#!/usr/bin/env bash
# The manual pages as man (groff) renders them at 80 columns, in an ASCII and a UTF-8 locale:
# no warning on standard error (a line it cannot break, a character it cannot draw), the
# footer naming the version, and the rows of the tables whole.
# Usage: man_render_test.sh MAN_DIR VERSION
set -u
folder=$1 version=$2
command -v man > /dev/null || { echo "skipped: man is not installed"; exit 77; }
command -v groff > /dev/null || { echo "skipped: groff is not installed"; exit 77; }
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# rows_whole FILE: each row of a two-column table (from its header line, "becomes" and
# "characters", to the blank line after it) has its first column at the left and its second
# where the header's is, or goes on in the second column only.
rows_whole() {
  awk '
    /^ +becomes +characters$/ { left = index($0, "becomes"); right = index($0, "characters"); inTable = 1; next }
    inTable && /^ *$/ { inTable = 0; next }
    inTable {
      first = match($0, /[^ ]/)
      second = substr($0, right - 2, 3)
      if (!((first == left || first == right) && second ~ /^  [^ ]$/ || first == right)) {
        print "broken row: [" $0 "]"; bad = 1
      }
    }
    END { if (!left) { print "no table found"; bad = 1 } exit bad }' "$1"
}

for page in "$folder"/*.[1-9]; do
  name=$(basename "$page")
  for locale in C C.UTF-8; do
    MANWIDTH=80 LANG=$locale LC_ALL=$locale MAN_KEEP_FORMATTING= man -l "$page" > "$work/out" 2> "$work/err"
    status=$?
    [[ $status -eq 0 ]] || fail "$name ($locale): man gave status $status"
    if [[ -s $work/err ]]; then
      fail "$name ($locale): man warned:"$'\n'"$(cat "$work/err")"
    fi
    footer=$(grep -v '^ *$' "$work/out" | tail -n 1)
    [[ $footer == "zymbles $version "*" zymbles $version" ]] || fail "$name ($locale): the footer is [$footer]"
    if [[ $name == zymbledat.1 ]]; then
      result=$(col -bx < "$work/out" > "$work/plain"; rows_whole "$work/plain") || fail "$name ($locale): the table of --fit: $result"
    fi
    echo "ok: $name ($locale), $(wc -l < "$work/out") lines"
  done
done
echo "man pages: $failures failures"
[[ $failures -eq 0 ]]
