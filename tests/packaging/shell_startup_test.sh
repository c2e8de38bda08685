#!/usr/bin/env bash
# The shell start-up line of the README and zymbles(1), run as the shells run it: an entry in
# an interactive shell, whatever its folder; nothing in a non-interactive one, nothing
# without the catalogue, nothing (not even "command not found") without zymbles. HOME is a
# temporary folder.
# Usage: shell_startup_test.sh ZYMBLES ZYMBLEDAT SOURCE_DIR
set -u
absolute() { echo "$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"; }
zymbles=$(absolute "$1") zymbledat=$(absolute "$2") source=$(cd "$3" && pwd)
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# The line as the README gives it (an indented code line) and as the page gives it.
readmeLine() { grep -E "^    $1" "$source/README.md" | sed 's/^    //'; }
pageLine() { grep -E "^$1" "$source/man/zymbles.1"; }
posixLine=$(readmeLine 'if \[\[ \$- == \*i\*')
fishLine=$(readmeLine 'if status is-interactive')
[[ $(grep -cE '^    if \[\[ \$- == \*i\*' "$source/README.md") == 1 && -n $posixLine ]] || { echo "FAIL: no single bash/zsh line in README.md"; exit 1; }
[[ -n $fishLine ]] || { echo "FAIL: no fish line in README.md"; exit 1; }
[[ $(pageLine 'if \[\[ \$- == \*i\*') == "$posixLine" ]] || fail "zymbles(1) EXAMPLES differs from the README: $(pageLine 'if \[\[ \$- == \*i\*')"
[[ $(pageLine 'if status is-interactive') == "$fishLine" ]] || fail "zymbles(1) EXAMPLES differs from the README for fish"

export HOME=$work/home
mkdir -p "$HOME/bin" "$HOME/.config/fish" "$work/elsewhere"
ln -s "$zymbles" "$HOME/bin/zymbles"
ln -s "$zymbledat" "$HOME/bin/zymbledat"
export PATH=$HOME/bin:/usr/bin:/bin
unset ENV BASH_ENV ZDOTDIR
printf '%s\n' "$posixLine" > "$HOME/.bashrc"
printf '%s\n' "$posixLine" > "$HOME/.zshrc"
printf '%s\n' "$fishLine" > "$HOME/.config/fish/config.fish"
catalogue=$HOME/.local/share/zymbles/zymble.dat
# The catalogue made as the README says, from the example source.
mkdir -p "$HOME/.local/share/zymbles"
zymbledat build -o "$catalogue" "$source/examples/zymbles.txt" || { echo "FAIL: the catalogue was not made"; exit 1; }

firstEntry=$'\n<-= Morning-ZYMBLE =->               \nA new day. Open the curtains before you open the mail.                 \n'
secondEntry=$'\n<-= Coffee-ZYMBLE =->               \nThe first cup is for waking up; the second one is for thinking.        \n'

# run NAME EXPECTED_OUT COMMAND...: runs in $work/elsewhere with no terminal, compares standard
# output exactly; standard error may hold the shell's job control notes, never zymbles' words.
run() {
  local name=$1 expected=$2
  shift 2
  local out err
  out=$(cd "$work/elsewhere" && "$@" < /dev/null 2> "$work/err"; echo x)
  out=${out%x}
  err=$(< "$work/err")
  [[ $out == "$expected" ]] || fail "$name: standard output was [$out], expected [$expected]"
  if [[ $err == *ZYMBLE* || $err == *zymbles* || $err == *"not found"* ]]; then fail "$name: standard error was [$err]"; fi
}

# Interactive bash: the entry, then the shell is still in its own folder; the next shell
# shows the next entry.
run "bash -i" "$firstEntry$work/elsewhere"$'\n' bash -i -c pwd
run "bash -i again" "$secondEntry" bash -i -c true
# Non-interactive bash that reads the file anyway (as BASH_ENV makes it, or a script that
# sources it): nothing, and the position stays.
run "bash with BASH_ENV" "" env BASH_ENV="$HOME/.bashrc" bash -c true
run "bash script sourcing .bashrc" "" bash -c '. ~/.bashrc'
[[ $(zymbledat state "$catalogue" | sed -n 2p) == "current: 3" ]] || fail "the position moved without an interactive shell: $(zymbledat state "$catalogue")"

if command -v zsh > /dev/null; then
  zymbledat state "$catalogue" --entry 1 > /dev/null
  run "zsh -i" "$firstEntry$work/elsewhere"$'\n' zsh -i -c pwd
  run "zsh script sourcing .zshrc" "" zsh -c '. ~/.zshrc'
else
  echo "zsh is not installed: its part is skipped"
fi
if command -v fish > /dev/null; then
  zymbledat state "$catalogue" --entry 1 > /dev/null
  run "fish -i" "$firstEntry$work/elsewhere"$'\n' fish -i -c pwd
  run "fish -c" "" fish -c true
else
  echo "fish is not installed: its part is skipped"
fi

# Without zymbles (the package removed), or without the catalogue, nothing at all.
zymbledat state "$catalogue" --entry 1 > /dev/null
rm "$HOME/bin/zymbles"
run "bash -i, no zymbles" "" bash -i -c true
command -v zsh > /dev/null && run "zsh -i, no zymbles" "" zsh -i -c true
command -v fish > /dev/null && run "fish -i, no zymbles" "" fish -i -c true
[[ $(zymbledat state "$catalogue" | sed -n 2p) == "current: 1" ]] || fail "the position moved without zymbles: $(zymbledat state "$catalogue")"
ln -s "$zymbles" "$HOME/bin/zymbles"
rm "$catalogue"
run "bash -i, no catalogue" "" bash -i -c true
command -v zsh > /dev/null && run "zsh -i, no catalogue" "" zsh -i -c true
command -v fish > /dev/null && run "fish -i, no catalogue" "" fish -i -c true

echo "shell start-up: $failures failures"
[[ $failures -eq 0 ]]
