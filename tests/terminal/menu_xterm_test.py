#!/usr/bin/env python3
"""The setup menu in xterm on a virtual X display, typed with xdotool, read from xterm's own screen dump.

Usage: menu_xterm_test.py PATH_OF_ZYMBLES [unittest names...]

One Xvfb serves all cases; each case starts its own xterm, in its own folder with a catalogue
made here, running bash. Keys are typed with xdotool as a keyboard would (XTEST), and the
screen is read by making xterm write it to a file (its print-immediate action, on a key the
program never sees). Exit status 77 (skipped) when Xvfb, xterm or xdotool is missing.
"""

import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from menu_tmux_test import (DEADLINE_SECONDS, POLL_SECONDS, SHELL_RC, catalogue_bytes, menu_rows,  # noqa: E402
                            numbered_entries, shown_in_ascii, shown_in_utf8, size_request_rows, text_form)

ZYMBLES = ""
DISPLAY = None
DUMP_KEY = "ctrl+F12"
# Xvfb and xterm start slowly on a loaded machine; what the program does is held to DEADLINE_SECONDS.
STARTUP_SECONDS = 3 * DEADLINE_SECONDS


class Display:
    """An Xvfb of its own, on the first free display number."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.process = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24",
                                         "-nolisten", "tcp"], pass_fds=[write_end],
                                        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        os.set_blocking(read_end, False)
        told = b""
        deadline = time.monotonic() + STARTUP_SECONDS
        while not told.endswith(b"\n"):
            if time.monotonic() > deadline or self.process.poll() is not None:
                self.close()
                raise AssertionError("Xvfb did not start")
            try:
                told += os.read(read_end, 16)
            except BlockingIOError:
                time.sleep(POLL_SECONDS)
        os.close(read_end)
        self.name = ":" + told.decode().strip()

    def close(self):
        stop(self.process)


def stop(process):
    """Ends a process the test started, letting it clean up (Xvfb removes its lock and socket)."""
    process.terminate()
    try:
        process.wait(DEADLINE_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(DEADLINE_SECONDS)


class XTerm:
    """One xterm of the given size running bash, with the locale given to both."""

    def __init__(self, folder, columns, rows, locale):
        self.folder = folder
        self.rows = rows
        self.dumps = os.path.join(folder, "dumps")
        os.mkdir(self.dumps)
        rc = os.path.join(folder, "bashrc")
        with open(rc, "w") as f:
            f.write(SHELL_RC)
        self.environment = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "HOME": folder, "DISPLAY": DISPLAY.name,
                            **dict(setting.split("=", 1) for setting in locale)}
        shell = ["env", "-i", *("%s=%s" % item for item in self.environment.items()), "TERM=xterm", "Z=" + ZYMBLES,
                 "bash", "--noprofile", "--rcfile", rc, "-i"]
        resources = ["printFileImmediate: " + os.path.join(self.dumps, "screen"), "printOptsImmediate: 1",
                     "printModeImmediate: 0", "VT100.translations: #override Ctrl<Key>F12: print-immediate()"]
        # A title of its own: the window is found by it, whatever its mapping or its process says.
        self.title = "zymbles-test-%d-%s" % (os.getpid(), os.path.basename(folder))
        arguments = ["xterm", "-title", self.title, "-geometry", "%dx%d+0+0" % (columns, rows)]
        for resource in resources:
            arguments += ["-xrm", "XTerm*" + resource]
        # The terminal's own start (Xvfb, xterm, the shell's prompt) is tried up to three times: on a
        # loaded machine it has been seen to hang; what the program then does is tried once.
        for attempt in range(3):
            self.process = subprocess.Popen(arguments + ["-e", *shell], cwd=folder, env=self.environment,
                                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            try:
                self.window = self.poll(self.find_window, "the xterm window", STARTUP_SECONDS)
                # With no window manager the keyboard goes to the window under the pointer.
                self.xdotool("mousemove", "--window", self.window, "20", "20")
                self.wait_for(lambda lines: lines[0] == "$", "the shell's prompt")
                return
            except AssertionError as failure:
                stop(self.process)
                for name in os.listdir(self.dumps):
                    os.remove(os.path.join(self.dumps, name))
                if attempt == 2:
                    raise
                print("xterm did not start (%s); starting it again" % failure, file=sys.stderr)

    def xdotool(self, *arguments):
        result = subprocess.run(["xdotool", *arguments], env=self.environment, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, timeout=DEADLINE_SECONDS)
        return result.returncode, result.stdout.decode()

    def find_window(self):
        if self.process.poll() is not None:
            raise AssertionError("xterm ended with status %d before its window was found" % self.process.returncode)
        status, found = self.xdotool("search", "--name", "^%s$" % self.title)
        return found.split()[0] if status == 0 and found.split() else None

    def close(self):
        stop(self.process)

    def poll(self, attempt, what, seconds=DEADLINE_SECONDS):
        deadline = time.monotonic() + seconds
        while True:
            result = attempt()
            if result:
                return result
            if time.monotonic() > deadline:
                raise AssertionError("%s did not appear within %d s" % (what, seconds))
            time.sleep(POLL_SECONDS)

    def resize(self, columns, rows):
        """Resizes the window by character cells, as dragging its corner would."""
        self.xdotool("windowsize", "--usehints", self.window, str(columns), str(rows))
        self.rows = rows

    def type_line(self, text):
        self.xdotool("type", "--delay", "10", text)
        self.xdotool("key", "Return")

    def literal(self, text):
        self.xdotool("type", "--delay", "10", text)

    def screen(self):
        """Asks xterm for its screen and reads it; None when the dump has not come yet."""
        for name in os.listdir(self.dumps):
            os.remove(os.path.join(self.dumps, name))
        self.xdotool("key", DUMP_KEY)
        deadline = time.monotonic() + 1
        while time.monotonic() < deadline:
            names = os.listdir(self.dumps)
            if names:
                with open(os.path.join(self.dumps, names[0]), "rb") as f:
                    text = f.read().decode("utf-8", "replace")
                lines = [line.rstrip() for line in text.split("\n")][: self.rows]
                return lines + [""] * (self.rows - len(lines))
            time.sleep(POLL_SECONDS)
        return None

    def wait_for(self, check, what):
        """Reads the screen every 50 ms until check(lines) gives something true, and returns that."""
        deadline = time.monotonic() + DEADLINE_SECONDS
        lines = None
        while True:
            lines = self.screen() or lines
            result = lines is not None and check(lines)
            if result:
                return result
            if time.monotonic() > deadline:
                shown = "\n".join("%2d|%s" % (i + 1, line) for i, line in enumerate(lines or []))
                raise AssertionError("%s did not appear within %d s; the last screen:\n%s"
                                     % (what, DEADLINE_SECONDS, shown or "(xterm wrote none)"))
            time.sleep(POLL_SECONDS)

    def wait_for_end(self):
        def ended(lines):
            for i, line in enumerate(lines):
                match = re.fullmatch(r"\[end (\d+)\]", line)
                if match:
                    return int(match.group(1)), lines[:i]
            return None
        return self.wait_for(ended, "the end of the program")


class MenuInXTerm(unittest.TestCase):
    def test_first_screen_keys_and_save(self):
        # The name, the size and locale of xterm, how catalogue text shows, and the rows the
        # menu stands higher (80 x 24, xterm's own default size: one).
        box = (b"Box\xc9\xcd\xbb", b"Entry three: \xc9\xcd\xcd\xbb \xba caf\x82 \xba \xc8\xcd\xcd\xbc \xb0\xb1\xb2")
        cases = [
            ("80 x 25, UTF-8", 80, 25, ["LC_ALL=C.UTF-8"], shown_in_utf8, 0),
            ("80 x 24, UTF-8", 80, 24, ["LANG=C.UTF-8"], shown_in_utf8, 1),
            ("80 x 25, LANG=C", 80, 25, ["LANG=C"], shown_in_ascii, 0),
        ]
        for name, columns, rows, locale, shown, shift in cases:
            with self.subTest(name):
                folder = tempfile.mkdtemp(prefix="zx")
                self.addCleanup(shutil.rmtree, folder, True)
                entries = numbered_entries(12)
                entries[2] = box
                catalogue = os.path.join(folder, "zymble.dat")
                original = catalogue_bytes(1, 0, entries)
                with open(catalogue, "wb") as f:
                    f.write(original)
                t = XTerm(folder, columns, rows, locale)
                self.addCleanup(t.close)

                t.type_line('"$Z" /S; finish $?')
                for keys, entry, method in [("", 1, 0), ("z", 2, 0), ("z", 3, 0), ("2", 3, 1)]:
                    t.literal(keys)
                    expected = menu_rows(entry, method, entries, shown=shown)[shift:]
                    t.wait_for(lambda lines: lines == expected, "entry %d, method %d after %r" % (entry, method, keys))
                t.literal("4")
                status, above = t.wait_for_end()
                self.assertEqual(status, 0)
                # The closing line scrolled the menu up one row; the shell's line below it, one more.
                self.assertEqual(above, menu_rows(3, 1, entries, "Changes have been saved.", shown)[shift + 2:])
                with open(catalogue, "rb") as f:
                    saved = f.read()
                self.assertEqual(saved[:6], ("00" + text_form(3))[-4:].encode() + text_form(1).encode())
                self.assertEqual(saved[84:], original[84:])
                with open(os.path.join(folder, "stty.txt")) as f:
                    flags = set(re.split(r"[\s;]+", f.read()))
                self.assertLessEqual({"icanon", "echo"}, flags)
                self.doCleanups()


class ResizeInXTerm(unittest.TestCase):
    """The window's resize alone redraws: the keyboard reports SIGWINCH."""

    def test_a_resize_and_back_shows_the_menu_a_fresh_run_shows(self):
        folder = tempfile.mkdtemp(prefix="zx")
        self.addCleanup(shutil.rmtree, folder, True)
        entries = numbered_entries(12)
        with open(os.path.join(folder, "zymble.dat"), "wb") as f:
            f.write(catalogue_bytes(1, 0, entries))
        t = XTerm(folder, 80, 25, ["LC_ALL=C.UTF-8"])
        self.addCleanup(t.close)
        t.type_line('"$Z" /S; finish $?')
        t.literal("z3")
        t.wait_for(lambda lines: lines == menu_rows(2, 2, entries), "entry 2, method 3")
        t.resize(60, 18)
        t.wait_for(lambda lines: lines == size_request_rows(60, 18), "the request for a larger terminal")
        t.resize(80, 25)
        t.wait_for(lambda lines: lines == menu_rows(2, 2, entries), "the whole menu as a fresh one shows it")
        t.resize(80, 24)
        t.wait_for(lambda lines: lines == menu_rows(2, 2, entries)[1:], "the menu one row higher")
        t.literal("z5")
        status, above = t.wait_for_end()
        self.assertEqual(status, 0)
        self.assertEqual(above, menu_rows(3, 2, entries, "Aborted.")[3:])


def main():
    global ZYMBLES, DISPLAY
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    missing = [tool for tool in ("Xvfb", "xterm", "xdotool") if shutil.which(tool) is None]
    if missing:
        print("%s not installed: the xterm tests are skipped" % " and ".join(missing), file=sys.stderr)
        return 77
    ZYMBLES = os.path.abspath(sys.argv[1])
    DISPLAY = Display()
    try:
        program = unittest.main(argv=[sys.argv[0], "-v", *sys.argv[2:]], exit=False)
    finally:
        DISPLAY.close()
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
