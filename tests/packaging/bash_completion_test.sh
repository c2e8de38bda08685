#!/usr/bin/env bash
# bash completion of zymbledat: the function asked as bash asks it, COMPREPLY compared.
# Usage: bash_completion_test.sh COMPLETION_FILE
set -u
completion=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir notes.d
: > source.txt
: > zymble.dat
: > zymbles.txt
: > 'my notes.txt'
: > 'a&b (1);$x.txt'

# shellcheck source=/dev/null
source "$completion" || { echo "FAIL: $completion does not load"; exit 1; }
registration=$(complete -p zymbledat 2>/dev/null) || { echo "FAIL: no completion registered for zymbledat"; exit 1; }
function=${registration#*-F }
function=${function%% *}

failures=0
# expect "WORDS" "REPLY": WORDS as bash splits the line (the last is the word under the
# cursor), REPLY the sorted candidates joined with blanks.
expect() {
  local -a words
  read -r -a words <<< "$1"
  [[ $1 == *' ' ]] && words+=('')
  COMP_WORDS=("${words[@]}")
  COMP_CWORD=$((${#words[@]} - 1))
  COMP_LINE=$1
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$function" zymbledat "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | paste -sd ' ')
  if [[ $got == "$2" ]]; then
    echo "ok: [$1] -> [$got]"
  else
    echo "FAIL: [$1] gave [$got], expected [$2]"
    failures=$((failures + 1))
  fi
}

expect 'zymbledat ' '--help --version build check list state'
expect 'zymbledat st' 'state'
expect 'zymbledat --v' '--version'
expect 'zymbledat build --' '--entry= --fit --help --method= --output='
expect 'zymbledat build --f' '--fit'
expect 'zymbledat state --' '--entry= --help --method='
expect 'zymbledat check -' '--help'
expect 'zymbledat build --method ' 'decrementing incrementing random'
expect 'zymbledat build --method r' 'random'
expect 'zymbledat state --method = d' 'decrementing'
expect 'zymbledat state --method =' 'decrementing incrementing random'
expect 'zymbledat build --method=i' '--method=incrementing'
expect 'zymbledat state --method x' ''
expect 'zymbledat build --entry ' ''
expect 'zymbledat build -o zy' 'zymble.dat zymbles.txt'
expect 'zymbledat build --output = so' 'source.txt'
expect 'zymbledat build --output=so' '--output=source.txt'
expect 'zymbledat build --method random so' 'source.txt'
expect 'zymbledat list zymble' 'zymble.dat zymbles.txt'
expect 'zymbledat check no' 'notes.d'
expect 'zymbledat list -- -' ''
expect 'zymbledat bake ' ''
expect 'zymbledat --help ' ''
# Switches before the command: the command found past them and their values, then completed
# as when it comes first.
expect 'zymbledat --fit ' '--help --version build check list state'
expect 'zymbledat --fit b' 'build'
expect 'zymbledat --f' '--fit'
expect 'zymbledat --e' '--entry='
expect 'zymbledat --method ' 'decrementing incrementing random'
expect 'zymbledat --method = r' 'random'
expect 'zymbledat -o zy' 'zymble.dat zymbles.txt'
expect 'zymbledat --fit build so' 'source.txt'
expect 'zymbledat -o build state --' '--entry= --help --method='
expect 'zymbledat --fit -o x.dat build --m' '--method='
expect 'zymbledat --method = r state --' '--entry= --help --method='
expect 'zymbledat --entry 3 state zymble' 'zymble.dat zymbles.txt'
expect 'zymbledat --entry=3 list --' '--help'
expect 'zymbledat --fit bake ' ''
expect 'zymbledat -- build -' ''

# expect_words WORD... -- REPLY...: the words given one by one (the last under the cursor, as
# typed, quotes and backslashes included), each candidate one argument.
expect_words() {
  local -a words=() wanted=()
  while [[ $1 != -- ]]; do words+=("$1"); shift; done
  shift
  wanted=("$@")
  COMP_WORDS=("${words[@]}")
  COMP_CWORD=$((${#words[@]} - 1))
  COMP_LINE="${words[*]}"
  COMP_POINT=${#COMP_LINE}
  COMPREPLY=()
  "$function" zymbledat "${words[COMP_CWORD]}" "${words[COMP_CWORD - 1]}"
  local got want
  got=$(printf '[%s]' "${COMPREPLY[@]}")
  want=$(printf '[%s]' "${wanted[@]}")
  if [[ $got == "$want" ]]; then
    echo "ok: (${words[*]}) -> $got"
  else
    echo "FAIL: (${words[*]}) gave $got, expected $want"
    failures=$((failures + 1))
  fi
}

# Names with blanks and the shell's own characters: each one candidate, whole.
expect_words zymbledat build my -- 'my notes.txt'
expect_words zymbledat build 'my\ n' -- 'my notes.txt'
expect_words zymbledat build '"my no' -- 'my notes.txt'
expect_words zymbledat build "'my" -- 'my notes.txt'
expect_words zymbledat list 'a&' -- 'a&b (1);$x.txt'
expect_words zymbledat build -o 'a\&b\ (' -- 'a&b (1);$x.txt'
expect_words zymbledat build '--output=my' -- '--output=my\ notes.txt'
expect_words zymbledat build '--output=a' -- '--output=a\&b\ \(1\)\;\$x.txt'
expect_words zymbledat --fit build my -- 'my notes.txt'
expect_words zymbledat -o x.dat build 'my\ n' -- 'my notes.txt'
expect_words zymbledat --output 'a&' -- 'a&b (1);$x.txt'

echo "bash completion: $failures failures"
[[ $failures -eq 0 ]]
