# zsh completion of zymbledat, typed into an interactive zsh on a pseudo-terminal (zpty):
# each case types a line and TAB, then reads back the line the completion left.
# Usage: zsh -f zsh_completion_test.zsh COMPLETIONS_DIR
emulate -L zsh
zmodload zsh/zpty zsh/datetime || { print "zsh/zpty is missing"; exit 1 }

compdir=${1:A}
work=$(mktemp -d) || exit 1
trap 'zpty -d shell 2>/dev/null; rm -rf $work' EXIT
mkdir $work/notes.d
print -n > $work/source.txt
print -n > $work/zymble.dat

zpty shell env -i HOME=$work TERM=dumb PATH=$PATH zsh -f -i || { print "cannot start zsh on a pty"; exit 1 }

# Drains what the shell printed until the file exists, for at most 10 seconds.
await() {
  local until=$(( EPOCHREALTIME + 10 )) junk
  while [[ ! -e $1 ]]; do
    zpty -rt shell junk 2>/dev/null
    (( EPOCHREALTIME > until )) && return 1
    sleep 0.02
  done
  return 0
}

zpty -w shell "PS1='> '; unsetopt beep; cd ${(q)work}"
zpty -w shell "fpath=(${(q)compdir} \$fpath); autoload -Uz compinit; compinit -u -D"
# Ctrl-Y (no prefix of other keys, so zle does not wait for more) writes the line to a file and clears it.
zpty -w shell "show-line() { print -rn -- \"\$BUFFER\" > ${(q)work}/line.tmp && mv ${(q)work}/line.tmp ${(q)work}/line; BUFFER=''; }; zle -N show-line; bindkey '^Y' show-line"
# TAB completes as before and then leaves a mark, so the test knows the completion is done.
zpty -w shell "complete-and-mark() { zle expand-or-complete; print -n > ${(q)work}/completed; }; zle -N complete-and-mark; bindkey '^I' complete-and-mark"
zpty -w shell "touch ${(q)work}/ready"
await $work/ready || { print "zsh did not start"; exit 1 }

failures=0
check() {
  local typed=$1 expected=$2
  rm -f $work/line $work/completed
  zpty -n -w shell "$typed"$'\t'
  if ! await $work/completed; then
    print -r -- "FAIL: [$typed<TAB>]: the completion never ended"
    (( failures++ ))
    return
  fi
  zpty -n -w shell $'\C-y'
  if ! await $work/line; then
    print -r -- "FAIL: [$typed<TAB>]: no line came back"
    (( failures++ ))
    return
  fi
  local got=$(<$work/line)
  if [[ $got != "$expected" ]]; then
    print -r -- "FAIL: [$typed<TAB>] gave [$got], expected [$expected]"
    (( failures++ ))
  else
    print -r -- "ok: [$typed<TAB>] -> [$got]"
  fi
}

check 'zymbledat b' 'zymbledat build '
check 'zymbledat l' 'zymbledat list '
check 'zymbledat st' 'zymbledat state '
check 'zymbledat ch' 'zymbledat check '
check 'zymbledat --v' 'zymbledat --version '
check 'zymbledat build --me' 'zymbledat build --method='
check 'zymbledat build --fi' 'zymbledat build --fit '
check 'zymbledat build --method r' 'zymbledat build --method random '
check 'zymbledat build --method=d' 'zymbledat build --method=decrementing '
check 'zymbledat state --method i' 'zymbledat state --method incrementing '
check 'zymbledat state --method x' 'zymbledat state --method x'
check 'zymbledat build --output=sou' 'zymbledat build --output=source.txt '
check 'zymbledat build -o zy' 'zymbledat build -o zymble.dat '
check 'zymbledat build sou' 'zymbledat build source.txt '
check 'zymbledat list zy' 'zymbledat list zymble.dat '
check 'zymbledat check no' 'zymbledat check notes.d/'
check 'zymbledat check --ent' 'zymbledat check --ent'
check 'zymbledat list --' 'zymbledat list --help '
# Switches before the command: the command, its switches and its operand completed past them.
check 'zymbledat --fit b' 'zymbledat --fit build '
check 'zymbledat --fi' 'zymbledat --fit '
check 'zymbledat --method r' 'zymbledat --method random '
check 'zymbledat -o zy' 'zymbledat -o zymble.dat '
check 'zymbledat --fit build sou' 'zymbledat --fit build source.txt '
check 'zymbledat -o x.dat build --fi' 'zymbledat -o x.dat build --fit '
check 'zymbledat --entry 3 --method=r st' 'zymbledat --entry 3 --method=r state '
check 'zymbledat --entry=3 state --me' 'zymbledat --entry=3 state --method='
check 'zymbledat --method random list zy' 'zymbledat --method random list zymble.dat '
check 'zymbledat --fit check --ent' 'zymbledat --fit check --ent'

print "zsh completion: $failures failures"
(( failures == 0 ))
