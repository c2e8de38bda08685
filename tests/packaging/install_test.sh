#!/usr/bin/env bash
# DESTDIR=... cmake --install of this build: every file where a packager expects it, and the
# installed programs, example and completions working from there.
# Usage: install_test.sh CMAKE BUILD_DIR PREFIX BINDIR DATADIR MANDIR DOCDIR ZSH_DIR compressed|plain
#        PROGRAM_SECTION VERSION
set -u
cmake=$1 build=$2 prefix=$3 bindir=$4 datadir=$5 mandir=$6 docdir=$7 zshdir=$8
pages=$9 section=${10} version=${11}
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

DESTDIR=$work/root "$cmake" --install "$build" > "$work/install.log" 2>&1 || { cat "$work/install.log"; echo "FAIL: cmake --install"; exit 1; }
root=$work/root$prefix
suffix=
[[ $pages == compressed ]] && suffix=.gz
expected=(
  "$bindir/zymbles"
  "$bindir/zymbledat"
  "$mandir/man$section/zymbles.$section$suffix"
  "$mandir/man$section/zymbledat.$section$suffix"
  "$mandir/man5/zymble.dat.5$suffix"
  "$datadir/zymbles/zymbles.txt"
  "$datadir/bash-completion/completions/zymbledat"
  "$zshdir/_zymbledat"
  "$datadir/fish/vendor_completions.d/zymbledat.fish"
  "$docdir/README.md"
  "$docdir/NEWS.md"
  "$docdir/copyright"
)
actual=$(cd "$root" && find . -type f | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[[ $actual == "$wanted" ]] || fail "installed files differ:"$'\n'"$(diff <(echo "$wanted") <(echo "$actual"))"
for program in zymbles zymbledat; do
  [[ -x $root/$bindir/$program ]] || fail "$bindir/$program is not executable"
done
for page in "$mandir/man$section/zymbles.$section" "$mandir/man$section/zymbledat.$section" "$mandir/man5/zymble.dat.5"; do
  if [[ $pages == compressed ]]; then
    text=$(gzip -dc "$root/$page.gz") || fail "$page.gz is not gzip-compressed"
    # gzip -n: no name and no time in the header (bytes 4 to 7), so a rebuild gives the same bytes.
    [[ $(od -An -tx1 -j3 -N5 "$root/$page.gz" | tr -d ' \n') == "0000000000" ]] || fail "$page.gz holds a name or a time"
  else
    text=$(cat "$root/$page")
  fi
  [[ $text == .Dd* ]] || fail "$page is not the page"
  # The page's own section, the programs' pages referred to in theirs, the version in the footer.
  grep -q "^\.Dt [A-Z.]* ${page##*.}\$" <<< "$text" || fail "$page: not in section ${page##*.}: $(grep '^\.Dt' <<< "$text")"
  ! grep -Eq "^\.Xr zymbles?(dat)? [^$section]" <<< "$text" || fail "$page refers to a program's page outside section $section"
  grep -qx "\.Os zymbles $version" <<< "$text" || fail "$page: no .Os zymbles $version"
done
grep -q '^Copyright: 2026 the zymbles authors$' "$root/$docdir/copyright" || fail "the copyright file names no copyright"
grep -q '^License: Expat$' "$root/$docdir/copyright" || fail "the copyright file names no licence"

# The installed programs make a catalogue from the installed example and show its first entry.
mkdir "$work/run"
(cd "$work/run" && "$root/$bindir/zymbledat" build "$root/$datadir/zymbles/zymbles.txt") || fail "installed zymbledat build"
shown=$(cd "$work/run" && "$root/$bindir/zymbles")
[[ $shown == $'\n<-= Morning-ZYMBLE =->'* ]] || fail "installed zymbles showed [$shown]"

# The bash-completion package finds the completion under the installed data folder by name.
if [[ -f /usr/share/bash-completion/bash_completion ]]; then
  found=$(XDG_DATA_DIRS=$root/$datadir BASH_COMPLETION_USER_DIR=$work/none bash -c '
    source /usr/share/bash-completion/bash_completion
    __load_completion zymbledat && complete -p zymbledat')
  [[ $found == "complete -F _zymbledat zymbledat" ]] || fail "bash-completion did not load it: [$found]"
else
  echo "bash-completion is not installed: its loader is not tried"
fi
# zsh's compinit finds it in the installed site-functions folder.
if command -v zsh > /dev/null; then
  found=$(HOME=$work zsh -f -c "fpath=(${root}/$zshdir \$fpath); autoload -Uz compinit; compinit -u -D; print -r -- \$_comps[zymbledat]")
  [[ $found == "_zymbledat" ]] || fail "zsh compinit did not find it: [$found]"
else
  echo "zsh is not installed: compinit is not tried"
fi

# fish finds it in the vendor_completions.d of a folder of XDG_DATA_DIRS, for a program on the
# PATH; its own start-up (not --no-config) makes that path.
if command -v fish > /dev/null; then
  found=$(cd "$work" && PATH=$root/$bindir:$PATH HOME=$work XDG_CONFIG_HOME=$work/config XDG_DATA_DIRS=$root/$datadir fish -c 'complete -C "zymbledat st"' | cut -f1)
  [[ $found == "state" ]] || fail "fish did not load it: [$found]"
else
  echo "fish is not installed: its loader is not tried"
fi

echo "install: $failures failures"
[[ $failures -eq 0 ]]
