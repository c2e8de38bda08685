#!/usr/bin/env python3
"""INSTALL-Windows.txt followed in cmd under wine, with a profile folder whose name holds a blank.

Usage: install_notes_wine.py PATH_OF_ZYMBLES_EXE PATH_OF_INSTALL_WINDOWS_TXT

Every indented cmd line of the notes (an indented line naming %LOCALAPPDATA% and no PowerShell
variable) is run in order by cmd, as a batch line, with LOCALAPPDATA in "John Smith"'s profile
and the programs where step 1 puts them. Each must end with status 0; the start-up line shows an
entry, the menu line (on a pseudo-terminal, given "4") saves. Exit status 77 (skipped) when wine is missing.
"""

import fcntl
import os
import pty
import re
import select
import shutil
import struct
import subprocess
import sys
import tempfile
import termios
import time

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
TIMEOUT_SECONDS = 120


def cmd_lines(notes):
    lines = []
    for line in notes.splitlines():
        if line.startswith("    ") and "%LOCALAPPDATA%" in line and "$" not in line:
            lines.append(line.strip())
    return lines


def run_on_terminal(command, cwd, env, keys):
    """Runs command with an 80 x 25 pseudo-terminal for its keys and its screen, as the menu
    needs; answers the console's cursor-position questions, types keys once the menu's first
    screen is up, and returns (status, screen, standard error)."""
    master, terminal = pty.openpty()
    fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    process = subprocess.Popen(command, cwd=cwd, env=dict(env, TERM="xterm"), stdin=terminal, stdout=terminal,
                               stderr=subprocess.PIPE, start_new_session=True)
    os.close(terminal)
    seen, answered, typed = b"", 0, False
    deadline = time.monotonic() + TIMEOUT_SECONDS
    try:
        while time.monotonic() < deadline:
            if not select.select([master], [], [], 0.5)[0]:
                if process.poll() is not None:
                    break
                continue
            try:
                chunk = os.read(master, 4096)
            except OSError:  # every end of the terminal closed
                break
            if not chunk:
                break
            seen += chunk
            while seen.count(b"\x1b[6n") > answered:
                os.write(master, b"\x1b[1;1R")
                answered += 1
            if not typed and b"which is:" in seen:
                os.write(master, keys)
                typed = True
        if process.poll() is None:
            process.kill()
        status = process.wait(timeout=TIMEOUT_SECONDS)
        err = process.stderr.read()
    finally:
        os.close(master)
    return status, seen.decode("utf-8", "replace"), err.decode("utf-8", "replace")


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
            command = ["wine", "cmd", "/c", "Z:" + batch.replace("/", "\\")]
            if "/S" in line:
                # The menu needs a terminal for its screen: given one, as in a console window.
                status, out, err = run_on_terminal(command, top, env, b"4")
            else:
                run = subprocess.run(command, cwd=top, env=env, input=b"4", stdout=subprocess.PIPE,
                                     stderr=subprocess.PIPE, timeout=TIMEOUT_SECONDS)
                status, out, err = run.returncode, run.stdout.decode("utf-8", "replace"), run.stderr.decode("utf-8", "replace")
            if status != 0:
                failures.append("%s: status %d: %s" % (line, status, err.strip()))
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
