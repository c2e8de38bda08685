#!/usr/bin/env bash
# CI, the other platforms: the Windows build with its unit tests under wine, its programs beside
# the Linux ones on the same catalogues, its menu in wine's console and its ZIP package; then a
# static build for each other CPU (s390x, big-endian; aarch64) with its unit tests and a short
# comparison under qemu-user. Needs the native build in build/ (.ci/run makes it first). The
# comparisons cover standard output full and closed, a long path of accented folders, a read-only
# rebuild and, for Windows, drive letters, \\?\ and \\.\ names and device names.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc)
export WINEDEBUG=-all
preset() { cmake --preset "$1" && cmake --build --preset "$1" -j"$jobs"; }
[ -x build/zymbles ] || preset default || exit 1

started=$(date +%s)
section() { echo "== $1 ($(( $(date +%s) - started )) s)"; }
# wine keeps a server for its programs: end it with this script, whatever happens.
trap 'wineserver -k 2>/dev/null || true' EXIT

section "Windows: build, unit tests and the menu in wine's console"
preset mingw && ctest --preset mingw -j"$jobs" || exit 1
for program in zymbles zymbledat; do
  # Nothing but the system's own DLLs.
  dlls=$(x86_64-w64-mingw32-objdump -p "build-win/$program.exe" | awk '/DLL Name/ {print $3}' | sort | tr '\n' ' ')
  [ "$dlls" = "KERNEL32.dll msvcrt.dll " ] || { echo "$program.exe needs $dlls"; exit 1; }
done

section "Windows: the programs beside the Linux ones"
python3 tests/platforms/compare_runs.py build build-win --emulator wine --suffix .exe || exit 1

section "Windows: the ZIP package"
(cd build-win && cpack -G ZIP >/dev/null) || exit 1
# Exactly these members, under one folder named as the ZIP is.
zip=$(ls build-win/zymbles-*-windows-x86_64.zip)
top=$(basename "$zip" .zip)
members=$(unzip -Z1 "$zip" | grep -v '/$' | sort)
expected=$(printf "$top/%s\n" bin/zymbles.exe bin/zymbledat.exe README.md LICENSE INSTALL-Windows.txt examples/zymbles.txt | sort)
[ "$members" = "$expected" ] || { echo "the ZIP's members differ:"; diff <(echo "$expected") <(echo "$members"); exit 1; }
# The installation notes in Windows' line ends, with the start-up lines for both shells.
unzip -p "$zip" "$top/INSTALL-Windows.txt" > build-win/INSTALL-Windows.check
[ "$(grep -c $'\r$' build-win/INSTALL-Windows.check)" = "$(wc -l < build-win/INSTALL-Windows.check)" ] ||
  { echo "INSTALL-Windows.txt has lines without CR LF"; exit 1; }
for line in 'zymbles "$env:LOCALAPPDATA\zymbles\zymble.dat"' 'zymbles /S "%LOCALAPPDATA%\zymbles"' '$PROFILE' 'AutoRun' 'zymbles "%LOCALAPPDATA%\zymbles\zymble.dat"' 'SetEnvironmentVariable("Path"'; do
  grep -qF "$line" build-win/INSTALL-Windows.check || { echo "INSTALL-Windows.txt says nothing of $line"; exit 1; }
done

for cpu in s390x aarch64; do
  section "$cpu: static build, unit tests, the programs beside the x86-64 ones"
  preset "$cpu" && ctest --preset "$cpu" || exit 1
  # The demo catalogue, made by the tool under the emulator, byte for byte the native one.
  cmake --build build --target demo_catalogue && cmake --build "build-$cpu" --target demo_catalogue || exit 1
  cmp "build-$cpu/demo/zymble.dat" build/demo/zymble.dat || exit 1
  python3 tests/platforms/compare_runs.py build "build-$cpu" --emulator "qemu-$cpu" --quick || exit 1
done
section "done"
