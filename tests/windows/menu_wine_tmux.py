#!/usr/bin/env python3
"""The Windows setup menu in wine's console, in a tmux pane of 80 x 25, driven as a person would.

Usage: menu_wine_tmux.py PATH_OF_ZYMBLES_EXE

The first screen, a key, "4" (saved), then a second run where Alt-4 and Alt-5 change nothing, left
with Ctrl-C (status 130, nothing saved), then a normal run that shows an entry beyond ASCII, a
pause that a key ends, zymbledat's list on the console, and zymbledat ended by Ctrl-C (status 130).
Exit status 77 (skipped) when tmux or wine is missing.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time

POLL_SECONDS = 0.05
DEADLINE_SECONDS = 30  # wine's first start in a fresh prefix takes a while
SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class Pane:
    def __init__(self, folder):
        self.socket = os.path.join(folder, "tmux.sock")
        shell = ["env", "-i", "PATH=" + os.environ.get("PATH", "/usr/bin:/bin"), "HOME=" + os.environ.get("HOME", folder),
                 "TERM=xterm", "LC_ALL=C.UTF-8", "WINEDEBUG=-all", "TZ=UTC", "bash", "--norc", "--noprofile", "-i"]
        self.tmux("-f", "/dev/null", "new-session", "-d", "-s", "w", "-x", "80", "-y", "25", "-c", folder, *shell,
                  ";", "set", "-g", "status", "off")
        self.type_line("PS1='$ '; clear")
        self.wait_for(lambda rows: rows[0] == "$", "the prompt")

    def tmux(self, *arguments):
        return subprocess.run(["tmux", "-S", self.socket, *arguments], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              check=True, timeout=DEADLINE_SECONDS).stdout.decode("utf-8", "replace")

    def rows(self):
        return [row.rstrip() for row in self.tmux("capture-pane", "-p").split("\n")[:25]]

    def type_line(self, line):
        self.tmux("send-keys", "-l", line)
        self.tmux("send-keys", "Enter")

    def keys(self, *keys):
        self.tmux("send-keys", *keys)

    def wait_for(self, condition, what):
        deadline = time.monotonic() + DEADLINE_SECONDS
        while True:
            rows = self.rows()
            if condition(rows):
                return rows
            if time.monotonic() > deadline:
                raise AssertionError("no %s within %d s; the screen:\n%s" % (what, DEADLINE_SECONDS, "\n".join(rows)))
            time.sleep(POLL_SECONDS)

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    program = os.path.abspath(sys.argv[1])
    tool = os.path.join(os.path.dirname(program), "zymbledat.exe")
    if not shutil.which("tmux") or not shutil.which("wine"):
        print("skipped: tmux or wine is not installed")
        return 77
    folder = tempfile.mkdtemp(prefix="zymbles-wine-tmux-")
    pane = None
    try:
        env = dict(os.environ, WINEDEBUG="-all")
        subprocess.run(["wine", tool, "build", "-o", "zymble.dat", os.path.join(SOURCE_DIR, "examples", "zymbles.txt")],
                       cwd=folder, env=env, check=True, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=120)
        with open(os.path.join(folder, "zymble.dat"), "rb") as f:
            original = f.read()
        pane = Pane(folder)
        pane.type_line("clear; wine '%s' /S; echo \"[end $?]\"" % program)
        first = pane.wait_for(lambda rows: rows[23].startswith("A new day."), "first screen")
        expected = {5: "<-= Setup Menu =->", 7: "Options for choosing Zymbles:",
                    9: "  (1) Incrementing cycle starting with Zymble # 1",
                    12: "  (4) Exit and save changes", 19: "Current method: (1) Incrementing",
                    20: "Current Zymble # is  1  which is:", 22: "<-= Morning-ZYMBLE =->"}
        for row, text in expected.items():
            assert first[row] == text, "row %d of the first screen: %r\n%s" % (row + 1, first[row], "\n".join(first))
        pane.keys("z")
        pane.wait_for(lambda rows: rows[20] == "Current Zymble # is  2  which is:" and rows[22] == "<-= Coffee-ZYMBLE =->",
                      "entry 2 after z")
        pane.keys("3")
        pane.wait_for(lambda rows: rows[19] == "Current method: (3) Random", "the random method after 3")
        pane.keys("4")
        pane.wait_for(lambda rows: "Changes have been saved." in rows and "[end 0]" in rows, "saved, status 0")
        with open(os.path.join(folder, "zymble.dat"), "rb") as f:
            saved = f.read()
        assert saved[:6] == b"00 2 2", "the saved state: %r" % saved[:6]
        assert saved[84:] == original[84:], "the entries changed"

        pane.type_line("clear; wine '%s' /S; echo \"[end $?]\"" % program)
        pane.wait_for(lambda rows: rows[22] == "<-= Coffee-ZYMBLE =->", "the second run's menu")
        pane.keys("z")
        pane.wait_for(lambda rows: rows[20] == "Current Zymble # is  3  which is:", "entry 3 after z")
        # Alt and 4, Alt and 5: keys of no meaning, never "save" or "abort" (the console puts the
        # digit on Alt's release); the menu still takes the next key.
        pane.keys("M-4")
        pane.keys("M-5")
        pane.keys("z")
        pane.wait_for(lambda rows: rows[20] == "Current Zymble # is  4  which is:", "entry 4 after Alt-4, Alt-5, z")
        pane.keys("C-c")
        pane.wait_for(lambda rows: "Aborted." in rows and "[end 130]" in rows, "Ctrl-C: aborted, status 130")
        with open(os.path.join(folder, "zymble.dat"), "rb") as f:
            assert f.read() == saved, "Ctrl-C saved something"

        # A normal run on the console: code page 437 beyond ASCII shows as the same characters.
        tool_line = "wine '%s' state --entry 11 >/dev/null" % tool
        pane.type_line("clear; %s; wine '%s'; echo \"[end $?]\"" % (tool_line, program))
        shown = pane.wait_for(lambda rows: "[end 0]" in rows, "the normal run's end")
        assert "<-= Caf\u00e9-ZYMBLE =->" in shown, "entry 11 on the console:\n" + "\n".join(shown)

        # The pause, /P9, on the console: a key ends it at once, not after its nine seconds.
        pane.type_line("clear; wine '%s' /P9; echo \"[end $?]\"" % program)
        pane.wait_for(lambda rows: "[end 0]" not in rows and any(row.endswith("-ZYMBLE =->") for row in rows),
                      "the paused run's entry")
        pressed = time.monotonic()
        pane.keys("x")
        pane.wait_for(lambda rows: "[end 0]" in rows, "the pause's end after a key")
        waited = time.monotonic() - pressed
        assert waited < 4, "the pause went on %.1f s after the key" % waited

        # zymbledat on the console writes as zymbles does: whole characters, beyond ASCII too.
        pane.type_line("clear; wine '%s' list; echo \"[end $?]\"" % tool)
        listed = pane.wait_for(lambda rows: "[end 0]" in rows, "the list's end")
        # The last rows of the list: the screen shows no more.
        assert any(row.startswith("Sm\u00f6rg\u00e5sbord-") for row in listed), "zymbledat list on the console:\n" + "\n".join(listed)
        assert any("\u263a Someone will be glad" in row for row in listed), "zymbledat list on the console:\n" + "\n".join(listed)

        # zymbledat ended by Ctrl-C while it reads its source from the console: status 130, as
        # zymbles gives and a POSIX shell shows, the catalogue untouched and no temporary left.
        with open(os.path.join(folder, "zymble.dat"), "rb") as f:
            before = f.read()
        pane.type_line("clear; wine '%s' build -o zymble.dat -; echo \"[end $?]\"" % tool)
        time.sleep(1)
        pane.type_line("Waiting-\tfor the rest")
        pane.keys("C-c")
        pane.wait_for(lambda rows: any("[end 130]" in row for row in rows), "zymbledat after Ctrl-C: status 130")
        with open(os.path.join(folder, "zymble.dat"), "rb") as f:
            assert f.read() == before, "zymbledat wrote the catalogue after Ctrl-C"
        left = [name for name in os.listdir(folder) if ".new-" in name]
        assert not left, "temporaries left: %r" % left
        print("menu_wine_tmux: 1 passed, 0 failed")
        return 0
    except AssertionError as failure:
        print("menu_wine_tmux: FAILED: %s" % failure)
        print("menu_wine_tmux: 0 passed, 1 failed")
        return 1
    finally:
        if pane:
            pane.close()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
