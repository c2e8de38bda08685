#!/usr/bin/env bash
# CI, packaging: the Debian package and the tarball built as a packager builds them (the
# distribution's hardening flags, /usr, no tests), lintian on the package, the programs
# run from the package's files, and an install into games/ as a games packager sets it.
set -euo pipefail
cd "$(dirname "$0")/.."
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "packaging: $*" >&2; exit 1; }

export DEB_BUILD_MAINT_OPTIONS=hardening=+all
CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
  cmake -S . -B build-deb -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF \
    -DZYMBLES_ZSH_COMPLETION_DIR=share/zsh/vendor-completions
cmake --build build-deb -j"${ZYMBLES_JOBS:-$(nproc)}"
(cd build-deb && rm -f ./*.deb ./*.tar.gz && cpack -G DEB && cpack -G TGZ)

version=$(build-deb/zymbles --version | sed -n 's/^zymbles //p')
deb=build-deb/zymbles_${version}_$(dpkg --print-architecture).deb
[ -f "$deb" ] || fail "no $deb"
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
[ "$(dpkg-deb --field "$deb" Section)" = utils ] || fail "section is not utils"
dpkg-deb --field "$deb" Depends | grep -q '^libc6 (>= ' || fail "no dependencies from dpkg-shlibdeps"
tar -tzf "build-deb/zymbles-${version}-Linux.tar.gz" | grep -q "^zymbles-${version}-Linux/bin/zymbles$" || fail "the tarball holds no bin/zymbles"

# No error and no warning; the package's overrides (usr/share/lintian/overrides/zymbles)
# give the reason for each tag they silence.
lintian --pedantic --display-info --show-overrides --fail-on error,warning "$deb"

# The package's files, unpacked into a scratch root, and the programs run from there.
root=$work/root
dpkg-deb -x "$deb" "$root"
for program in zymbles zymbledat; do
  file "$root/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
done
for page in man1/zymbles.1 man1/zymbledat.1 man5/zymble.dat.5; do
  gzip -t "$root/usr/share/man/$page.gz" || fail "$page is not compressed"
done
grep -q '^License: Expat$' "$root/usr/share/doc/zymbles/copyright" || fail "no copyright file"
# The completions where Debian's bash-completion and zsh look for packaged ones.
[ -f "$root/usr/share/bash-completion/completions/zymbledat" ] || fail "no bash completion"
[ -f "$root/usr/share/zsh/vendor-completions/_zymbledat" ] || fail "no zsh completion"
[ "$("$root/usr/bin/zymbles" --version)" = "zymbles $version" ] || fail "installed zymbles --version"
[ "$("$root/usr/bin/zymbledat" --version)" = "zymbledat $version" ] || fail "installed zymbledat --version"
mkdir "$work/catalogue"
"$root/usr/bin/zymbledat" build -o "$work/catalogue/zymble.dat" "$root/usr/share/zymbles/zymbles.txt"
"$root/usr/bin/zymbledat" check "$work/catalogue/zymble.dat"
shown=$(cd "$work/catalogue" && "$root/usr/bin/zymbles")
printf '%s\n' "$shown"
case $shown in *'<-= Morning-ZYMBLE =->'*) ;; *) fail "installed zymbles showed no entry" ;; esac
[ "$("$root/usr/bin/zymbledat" state "$work/catalogue/zymble.dat" | sed -n 2p)" = "current: 2" ] || fail "the run did not move on"

# A games packager's install: the programs in games/, everything else where it was.
cmake -S . -B build-games -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DBUILD_TESTING=OFF
cmake --build build-games -j"${ZYMBLES_JOBS:-$(nproc)}"
DESTDIR=$work/games cmake --install build-games
for installed in usr/games/zymbles usr/games/zymbledat usr/share/man/man1/zymbles.1.gz usr/share/man/man1/zymbledat.1.gz \
    usr/share/man/man5/zymble.dat.5.gz usr/share/zymbles/zymbles.txt usr/share/bash-completion/completions/zymbledat \
    usr/share/zsh/site-functions/_zymbledat usr/share/doc/zymbles/copyright; do
  [ -f "$work/games/$installed" ] || fail "the games install has no $installed"
done
[ ! -e "$work/games/usr/bin" ] || fail "the games install has a usr/bin"
echo "packaging: $deb passes lintian and runs from its files; the games install is complete"
