#!/usr/bin/env python3
"""INSTALL-Windows.txt followed in cmd under wine, with a profile folder whose name holds a blank.

Usage: install_notes_wine.py PATH_OF_ZYMBLES_EXE PATH_OF_INSTALL_WINDOWS_TXT

Every indented cmd line of the notes (an indented line naming %LOCALAPPDATA% and no PowerShell
variable) is run in order by cmd, as a batch line, with LOCALAPPDATA in "John Smith"'s profile
and the programs where step 1 puts them. Each must end with status 0; the start-up line shows an
entry, the menu line (given "4") saves. Exit status 77 (skipped) when wine is missing.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TIMEOUT_SECONDS = 120


def cmd_lines(notes):
    lines = []
    for line in notes.splitlines():
        if line.startswith("    ") and "%LOCALAPPDATA%" in line and "$" not in line:
            lines.append(line.strip())
    return lines


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program, notes_path = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if not shutil.which("wine"):
        print("skipped: wine is not installed")
        return 77
    with open(notes_path, encoding="utf-8") as f:
        notes = f.read()
    lines = cmd_lines(notes)
    failures = []
    # Every path the notes give cmd is quoted: %LOCALAPPDATA% only ever right after a quote.
    for line in lines:
        if re.search(r'(?<!")%LOCALAPPDATA%', line):
            failures.append("an unquoted path: " + line)
    for wanted in ("mkdir", "zymbledat build", "if exist", "zymbles /S"):
        if not any(wanted in line for line in lines):
            failures.append("no cmd line with %r" % wanted)

    top = tempfile.mkdtemp(prefix="zymbles-install-")
    try:
        local = os.path.join(top, "Users", "John Smith", "AppData", "Local")
        bin_folder = os.path.join(local, "Programs", "zymbles", "bin")
        os.makedirs(bin_folder)
        os.makedirs(os.path.join(local, "Programs", "zymbles", "examples"))
        for exe in ("zymbles.exe", "zymbledat.exe"):
            shutil.copy(os.path.join(os.path.dirname(program), exe), bin_folder)
        shutil.copy(os.path.join(SOURCE_DIR, "examples", "zymbles.txt"),
                    os.path.join(local, "Programs", "zymbles", "examples", "zymbles.txt"))
        windows_local = "Z:" + local.replace("/", "\\")
        env = dict(os.environ, WINEDEBUG="-all")
        for number, line in enumerate(lines):
            batch = os.path.join(top, "step%d.bat" % number)
            with open(batch, "w", newline="\r\n") as f:
                f.write("@echo off\n")
                f.write('set "LOCALAPPDATA=%s"\n' % windows_local)
                f.write('set "PATH=%LOCALAPPDATA%\\Programs\\zymbles\\bin;%PATH%"\n')
                f.write(line + "\n")
                f.write("exit /b %ERRORLEVEL%\n")
            run = subprocess.run(["wine", "cmd", "/c", "Z:" + batch.replace("/", "\\")], cwd=top, env=env,
                                 input=b"4", stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=TIMEOUT_SECONDS)
            out = run.stdout.decode("utf-8", "replace")
            err = run.stderr.decode("utf-8", "replace")
            if run.returncode != 0:
                failures.append("%s: status %d: %s" % (line, run.returncode, err.strip()))
            elif line.startswith("if exist") and "-ZYMBLE =->" not in out:
                failures.append("%s: no entry shown: %r" % (line, out[-200:]))
            elif "/S" in line and "Changes have been saved." not in out:
                failures.append("%s: the menu did not save: %r" % (line, out[-200:]))
        if not os.path.exists(os.path.join(local, "zymbles", "zymble.dat")):
            failures.append("no catalogue in the profile folder")
    finally:
        shutil.rmtree(top, ignore_errors=True)
    for failure in failures:
        print("install_notes_wine: FAILED: " + failure)
    print("install_notes_wine: %d lines run, %d failures" % (len(lines), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
