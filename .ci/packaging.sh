#!/usr/bin/env bash
# CI, packaging: the README's own `cpack -G DEB`; the Debian and RPM packages built as a packager
# builds them (the distribution's flags, /usr, no tests), checked by lintian and rpmlint, their
# programs hardened and run from the packages' files; a second build elsewhere, later and under
# another umask that must give the same bytes (three days later, file times faked too); the RPM's
# changelog, licence and folders; cmake --install after the README's Try-it build; the source
# release built and tested without git;
# the manual pages through mandoc's linter and groff; an install into games/ as a games packager
# sets it.
# The build folders go beside the source (build, build-deb, build-games) unless
# ZYMBLES_BUILD_ROOT names another folder for them.
set -euo pipefail
cd "$(dirname "$0")/.."
source=$PWD
out=$(realpath -m "${ZYMBLES_BUILD_ROOT:-$source}")
mkdir -p "$out"
# The first build under the usual umask; the second one, for comparison, under 077.
umask 022

# The packaging tools a fresh machine lacks (Debian names).
need=()
command -v lintian >/dev/null || need+=(lintian)
command -v dpkg-shlibdeps >/dev/null || need+=(dpkg-dev)
command -v rpmbuild >/dev/null || need+=(rpm)
command -v rpmlint >/dev/null || need+=(rpmlint)
command -v cpio >/dev/null || need+=(cpio)
command -v faketime >/dev/null || need+=(faketime)
command -v diffoscope >/dev/null || need+=(diffoscope-minimal)
command -v mandoc >/dev/null || need+=(mandoc)
command -v man >/dev/null || need+=(man-db)
command -v groff >/dev/null || need+=(groff-base)
command -v file >/dev/null || need+=(file)
if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -q
  apt-get install -y -q "${need[@]}"
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "packaging: $*" >&2; exit 1; }
jobs=${ZYMBLES_JOBS:-$(nproc)}
started=$(date +%s)
section() { echo "== $1 ($(( $(date +%s) - started )) s)"; }
arch=$(dpkg --print-architecture)

# hardened PROGRAM: full RELRO, PIE, the stack protector and fortified calls in the ELF file.
hardened() {
  local dynamic symbols
  dynamic=$(readelf -dW "$1")
  symbols=$(readelf --dyn-syms -W "$1")
  grep -q 'BIND_NOW' <<<"$dynamic" || fail "$1: no BIND_NOW"
  grep -q 'Flags:.* PIE' <<<"$dynamic" || fail "$1: not PIE"
  readelf -lW "$1" | grep -q GNU_RELRO || fail "$1: no RELRO segment"
  grep -q ' __stack_chk_fail@' <<<"$symbols" || fail "$1: no stack protector"
  grep -Eq ' __[a-z0-9_]+_chk@' <<<"$(grep -v __stack_chk_fail <<<"$symbols")" || fail "$1: no fortified call"
}

# deb_checks DEB: lintian with nothing left but the package's own overrides (each with its
# reason, usr/share/lintian/overrides/zymbles), and the files where Debian wants them.
deb_checks() {
  local deb=$1 root=$work/deb-root
  # (--show-overrides would count the overridden tags as failures: shown apart, for the log.)
  lintian --pedantic --display-info --fail-on error,warning,info,pedantic "$deb" || fail "lintian on $deb"
  lintian --pedantic --display-info --show-overrides "$deb" | tee "$work/lintian.out"
  if grep -v '^[NO]:' "$work/lintian.out" | grep -q .; then
    fail "lintian tags not overridden in $deb"
  fi
  rm -rf "$root"
  dpkg-deb -x "$deb" "$root"
  for program in zymbles zymbledat; do
    file "$root/usr/bin/$program" | grep -q ', stripped' || fail "$program is not stripped"
    hardened "$root/usr/bin/$program"
  done
  for page in man1/zymbles.1 man1/zymbledat.1 man5/zymble.dat.5; do
    gzip -t "$root/usr/share/man/$page.gz" || fail "$page is not compressed"
  done
  for document in README.md NEWS.md changelog; do
    gzip -t "$root/usr/share/doc/zymbles/$document.gz" || fail "$document is not compressed"
  done
  grep -q '^License: Expat$' "$root/usr/share/doc/zymbles/copyright" || fail "no copyright file"
  [ -f "$root/usr/share/lintian/overrides/zymbles" ] || fail "no lintian overrides"
  # The completions where Debian's bash-completion and zsh look for packaged ones.
  [ -f "$root/usr/share/bash-completion/completions/zymbledat" ] || fail "no bash completion"
  [ -f "$root/usr/share/zsh/vendor-completions/_zymbledat" ] || fail "no zsh completion in vendor-completions"
  [ ! -e "$root/usr/share/zsh/site-functions" ] || fail "a site-functions folder in the Debian package"
}

# run_installed ROOT: the programs run from an unpacked package make a catalogue from the
# installed example, show its first entry and move on.
run_installed() {
  local root=$1 catalogue=$work/catalogue
  rm -rf "$catalogue" && mkdir "$catalogue"
  [ "$("$root/usr/bin/zymbles" --version)" = "zymbles $version" ] || fail "installed zymbles --version"
  [ "$("$root/usr/bin/zymbledat" --version)" = "zymbledat $version" ] || fail "installed zymbledat --version"
  "$root/usr/bin/zymbledat" build -o "$catalogue/zymble.dat" "$root/usr/share/zymbles/zymbles.txt"
  "$root/usr/bin/zymbledat" check "$catalogue/zymble.dat"
  shown=$(cd "$catalogue" && "$root/usr/bin/zymbles")
  printf '%s\n' "$shown"
  case $shown in *'<-= Morning-ZYMBLE =->'*) ;; *) fail "zymbles from $root showed no entry" ;; esac
  [ "$("$root/usr/bin/zymbledat" state "$catalogue/zymble.dat" | sed -n 2p)" = "current: 2" ] || fail "the run did not move on"
}

# packager_build SOURCE BUILD: the packages as Debian's tools would build them.
packager_build() {
  (
    cd "$1"
    export DEB_BUILD_MAINT_OPTIONS=hardening=+all
    CXXFLAGS="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)" \
    LDFLAGS="$(dpkg-buildflags --get LDFLAGS)" \
      cmake -S . -B "$2" -DCMAKE_BUILD_TYPE=None -DCMAKE_INSTALL_PREFIX=/usr -DBUILD_TESTING=OFF >/dev/null
    cmake --build "$2" -j"$jobs" >/dev/null
    cd "$2" && rm -f ./*.deb ./*.rpm ./*.tar.gz && cpack -G DEB >/dev/null && cpack -G RPM >/dev/null && cpack -G TGZ >/dev/null
  )
}

section "the manual pages through mandoc's linter and groff"
(cd man && mandoc -T lint -W style zymbles.1 zymbledat.1 zymble.dat.5) || fail "mandoc -T lint"
bash tests/packaging/man_render_test.sh man "$(sed -n 's/^project(zymbles VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)" >/dev/null ||
  fail "man renders a page with warnings: bash tests/packaging/man_render_test.sh man VERSION"

section "the README's recipe: cmake -S . -B build, cd build && cpack -G DEB"
if [ ! -f "$out/build/CMakeCache.txt" ]; then cmake -S . -B "$out/build" >/dev/null; fi
cmake --build "$out/build" -j"$jobs" --target zymbles zymbledat >/dev/null
# The Try-it build, then cmake --install: what it installs, the pages too, the build made.
rm -f "$out"/build/man/*.gz
cmake --build "$out/build" -j"$jobs" --target zymbles demo_catalogue >/dev/null
cmake --install "$out/build" --prefix "$work/try-it" >/dev/null || fail "cmake --install after the Try-it build"
[ -f "$work/try-it/share/man/man1/zymbles.1.gz" ] || fail "cmake --install after the Try-it build installed no zymbles.1.gz"
version=$("$out/build/zymbles" --version | sed -n 's/^zymbles //p')
(cd "$out/build" && rm -f ./*.deb && cpack -G DEB >/dev/null)
deb_checks "$out/build/zymbles_${version}_$arch.deb"

section "the packager's build: DEB, RPM and TGZ"
firstBuild="$(date -u), umask $(umask), in $out/build-deb"
packager_build "$source" "$out/build-deb"
deb=$out/build-deb/zymbles_${version}_$arch.deb
rpm=$(ls "$out"/build-deb/zymbles-"$version"-*.rpm)
dpkg-deb --info "$deb"
dpkg-deb --contents "$deb"
[ "$(dpkg-deb --field "$deb" Section)" = utils ] || fail "section is not utils"
dpkg-deb --field "$deb" Depends | grep -q '^libc6 (>= ' || fail "no dependencies from dpkg-shlibdeps"
tar -tzf "$out/build-deb/zymbles-${version}-Linux.tar.gz" | grep -q "^zymbles-${version}-Linux/bin/zymbles$" || fail "the tarball holds no bin/zymbles"
deb_checks "$deb"
run_installed "$work/deb-root"

section "the RPM package: rpmlint, its files, the programs from rpm2cpio"
rpm -qpi "$rpm"
# No error; packaging/rpmlint.toml gives the reason for each message it silences.
rpmlint -c packaging/rpmlint.toml "$rpm"
for tag in SUMMARY LICENSE GROUP DESCRIPTION; do
  [ -n "$(rpm -qp --qf "%{$tag}" "$rpm")" ] || fail "the RPM has no $tag"
done
[ "$(rpm -qp --qf '%{LICENSE}' "$rpm")" = MIT ] || fail "the RPM's licence is not MIT"
# The package owns its files and its own folders, none of the system's.
owned=$(rpm -qpl "$rpm")
for folder in /usr /usr/bin /usr/share /usr/share/man /usr/share/man/man1 /usr/share/man/man5 /usr/share/doc \
    /usr/share/bash-completion /usr/share/bash-completion/completions /usr/share/zsh /usr/share/zsh/site-functions \
    /usr/share/zsh/vendor-completions /usr/share/fish /usr/share/fish/vendor_completions.d /usr/share/licenses; do
  ! grep -qx "$folder" <<<"$owned" || fail "the RPM owns the system folder $folder"
done
for path in /usr/share/doc/zymbles /usr/share/zymbles /usr/share/zsh/site-functions/_zymbledat; do
  grep -qx "$path" <<<"$owned" || fail "the RPM does not own $path"
done
# The licence marked as rpm marks licences; the project's own changelog, from NEWS.md.
[ "$(rpm -qpL "$rpm")" = /usr/share/doc/zymbles/copyright ] || fail "the RPM marks no %license: $(rpm -qpL "$rpm")"
changelog=$(rpm -qp --changelog "$rpm")
printf '%s\n' "$changelog" | head -n 3
newest=$(sed -n 's/^## \([0-9.]*\) (\([0-9-]*\))$/\1 \2/p' NEWS.md | head -n 1)
[ "$(head -n 1 <<<"$changelog" | sed 's/.* - //')" = "${newest%% *}-1" ] || fail "the RPM's changelog does not begin with ${newest%% *}-1"
[ "$(date -u -d "$(head -n 1 <<<"$changelog" | cut -d' ' -f2-5)" +%F)" = "${newest#* }" ] || fail "the RPM's changelog is not dated as NEWS.md"
! grep -q 'Generated by CPack' <<<"$changelog" || fail "the RPM's changelog is CPack's placeholder"
root=$work/rpm-root
mkdir "$root"
rpm2cpio "$rpm" | (cd "$root" && cpio -idm --quiet)
for program in zymbles zymbledat; do
  hardened "$root/usr/bin/$program"
done
run_installed "$root"

section "reproducible: the same packages from another folder, three days later, another umask"
# The source as committed, copied elsewhere without git: SOURCE_DATE_EPOCH as a packager sets it.
other=$work/elsewhere/zymbles-source
mkdir -p "$other"
git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$other"
# Three days later by the clock and by the times of the files the build makes and touches
# (faketime with its stat calls faked too): rpmbuild must clamp them to SOURCE_DATE_EPOCH.
command -v faketime >/dev/null || fail "faketime is needed to build again three days later"
later=(env -u NO_FAKE_STAT faketime -f +3d)
(
  umask 077
  export SOURCE_DATE_EPOCH
  SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
  echo "first build: $firstBuild"
  "${later[@]}" bash -c "echo \"second build: \$(date -u), umask \$(umask), in $work/elsewhere/build\"
    $(declare -f packager_build); jobs=$jobs; packager_build '$other' '$work/elsewhere/build'"
)
for package in "$deb" "$rpm"; do
  again=$work/elsewhere/build/$(basename "$package")
  [ -f "$again" ] || fail "the second build made no $(basename "$package")"
  sha256sum "$package" "$again"
  if [ "$(sha256sum < "$package")" != "$(sha256sum < "$again")" ]; then
    if command -v diffoscope >/dev/null; then
      diffoscope --no-progress "$package" "$again" || true
    else
      cmp -l "$package" "$again" | head -n 20 || true
    fi
    fail "$(basename "$package") differs between the two builds"
  fi
done

section "the source release: built and tested from the tarball, without git"
(cd "$out/build-deb" && rm -f "zymbles-$version.tar.gz" && cpack --config CPackSourceConfig.cmake >/dev/null)
tarball=$out/build-deb/zymbles-$version.tar.gz
listing=$(tar -tzf "$tarball")
for needed in CMakeLists.txt src/CMakeLists.txt tests/CMakeLists.txt man/zymbles.1 examples/zymbles.txt LICENSE \
    packaging/lintian-overrides cmake/packaging.cmake; do
  grep -qx "zymbles-$version/$needed" <<<"$listing" || fail "the source release lacks $needed"
done
if grep -E "^zymbles-$version/(\.git(/|$)|build[^/]*/|.*CMakeCache\.txt$|.*\.o$)" <<<"$listing"; then
  fail "the source release holds git's files or build output"
fi
release=$work/release
mkdir -p "$release/no-git"
tar -xzf "$tarball" -C "$release"
# A git that fails on any use, first in PATH: the build and the tests must not need one.
printf '#!/bin/sh\necho "git is not available here" >&2\nexit 1\n' > "$release/no-git/git"
chmod +x "$release/no-git/git"
(
  export PATH=$release/no-git:$PATH
  cd "$release"
  cmake -S "zymbles-$version" -B build -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
  cmake --build build -j"$jobs" >/dev/null
  # Its whole output when it fails; the closing lines when it passes.
  ctest --test-dir build --output-on-failure -j"${ZYMBLES_TEST_JOBS:-4}" > ctest.log 2>&1 || { cat ctest.log; exit 1; }
  tail -n 3 ctest.log
) || fail "the source release did not build and pass its tests"

section "a games packager's install: the programs in games/ and their pages in section 6, everything else where it was"
cmake -S . -B "$out/build-games" -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_INSTALL_BINDIR=games -DBUILD_TESTING=OFF >/dev/null
cmake --build "$out/build-games" -j"$jobs" >/dev/null
DESTDIR=$work/games cmake --install "$out/build-games" >/dev/null
# (Configured for /usr on Debian: the zsh completion where Debian's zsh reads packaged ones.)
for installed in usr/games/zymbles usr/games/zymbledat usr/share/man/man6/zymbles.6.gz usr/share/man/man6/zymbledat.6.gz \
    usr/share/man/man5/zymble.dat.5.gz usr/share/zymbles/zymbles.txt usr/share/bash-completion/completions/zymbledat \
    usr/share/zsh/vendor-completions/_zymbledat usr/share/doc/zymbles/copyright; do
  [ -f "$work/games/$installed" ] || fail "the games install has no $installed"
done
[ ! -e "$work/games/usr/bin" ] || fail "the games install has a usr/bin"
[ ! -e "$work/games/usr/share/man/man1" ] || fail "the games install has pages in section 1"
zcat "$work/games/usr/share/man/man6/zymbles.6.gz" | grep -qx '\.Dt ZYMBLES 6' || fail "zymbles.6 is not in section 6"
! zcat "$work/games/usr/share/man/man5/zymble.dat.5.gz" | grep -q '^\.Xr zymbles 1' || fail "zymble.dat.5 refers to zymbles(1)"
section "done: $deb and $rpm pass lintian and rpmlint, run from their files and build again to the same bytes; the source release builds and passes its tests"
