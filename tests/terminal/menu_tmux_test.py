#!/usr/bin/env python3
"""The setup menu and the pause in real terminals: tmux panes driven as a person would drive them.

Usage: menu_tmux_test.py PATH_OF_ZYMBLES [unittest names...]

Every case starts its own tmux server on its own socket, in its own folder with a catalogue
made here, runs bash in a pane of a given size, types into it and polls capture-pane until the
expected screen appears. Exit status 77 (skipped) when tmux is not installed.
"""

import fcntl
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import time
import unittest

ZYMBLES = ""

SCRAMBLE_KEY = 254
RECORD_LENGTH = 84
NAME_LENGTH = 13
TEXT_LENGTH = 71
POLL_SECONDS = 0.05
DEADLINE_SECONDS = 10

METHOD_LABELS = ["(1) Incrementing", "(2) Decrementing", "(3) Random      "]
OUR_BANNER = b"made by the terminal tests"

# The shell in each pane: a plain prompt, and two helpers the typed command lines use.
SHELL_RC = r"""
PS1='$ '
HISTFILE=/dev/null
finish() { local s=$1; stty -a > stty.txt; echo "[end $s]"; }
timed() {
  local s=$EPOCHREALTIME; "$@"; local r=$?; local e=$EPOCHREALTIME
  echo "[took $(( (${e/./} - ${s/./}) / 1000 ))]"; return $r
}
"""


def text_form(n):
    return ("-" if n < 0 else " ") + str(abs(n))


def print_form(n):
    return text_form(n) + " "


def scramble(codes):
    return bytes(SCRAMBLE_KEY - c for c in codes)


def header_record(entry, method, banner=OUR_BANNER):
    state = ("00" + text_form(entry))[-4:] + text_form(method)
    return state.encode().ljust(NAME_LENGTH) + banner.ljust(TEXT_LENGTH)


def catalogue_bytes(entry, method, entries):
    body = b"".join(scramble(stem.ljust(NAME_LENGTH) + text.ljust(TEXT_LENGTH)) for stem, text in entries)
    return header_record(entry, method) + body + scramble(b" " * RECORD_LENGTH)


def numbered_entries(count):
    entries = [(b"Stem%d" % i, b"Entry number %d" % i) for i in range(1, count + 1)]
    # One description in code page 437 beyond ASCII, which the terminal shows as UTF-8.
    entries[1] = (b"Caf\x82", b"Entry two: caf\x82 \xdb\xdb \x9c5")
    return entries


def shown_in_utf8(codes):
    return codes.decode("cp437")


def shown_in_ascii(codes):
    """Catalogue text on a terminal whose locale is ASCII: "?" for every character beyond it."""
    return "".join(c if ord(c) < 128 else "?" for c in codes.decode("cp437"))


def menu_rows(entry, method, entries, closing="", shown=shown_in_utf8):
    """The 25 rows of the menu's screen, trailing blanks removed, row 25 holding closing."""
    number = print_form(entry)
    stem, text = entries[entry - 1]
    rows = [""] * 25
    rows[5] = "<-= Setup Menu =->"
    rows[7] = "Options for choosing Zymbles:"
    rows[9] = "  (1) Incrementing cycle starting with Zymble #" + number
    rows[10] = "  (2) Decrementing cycle starting with Zymble #" + number
    rows[11] = "  (3) Random choice (repeats may occur)"
    rows[12] = "  (4) Exit and save changes"
    rows[13] = "  (5) Abort without saving changes"
    rows[15] = "  or use the 'A' or 'Z' keys to change current Zymble #"
    rows[19] = "Current method: " + METHOD_LABELS[method]
    rows[20] = "Current Zymble # is " + number + " which is:"
    rows[22] = "<-= " + shown(stem).rstrip() + "ZYMBLE =->"
    rows[23] = shown(text.ljust(TEXT_LENGTH))
    rows[24] = closing
    return [row.rstrip() for row in rows]


def size_request_rows(columns, rows):
    """A terminal too small for the menu: one line in its middle, naming both sizes."""
    line = "The setup menu needs 80 x 24; this terminal is %d x %d" % (columns, rows)
    if len(line) > columns:
        line = "Menu needs 80 x 24, have %d x %d" % (columns, rows)
    screen = [""] * rows
    screen[(rows + 1) // 2 - 1] = (" " * max(0, (columns - len(line)) // 2) + line)[:columns].rstrip()
    return screen


class Terminal:
    """A tmux server of its own with one bash pane of the given size."""

    def __init__(self, folder, columns, rows, locale=("LC_ALL=C.UTF-8",)):
        self.folder = folder
        self.columns = columns
        self.rows = rows
        self.socket = os.path.join(folder, "tmux.sock")
        rc = os.path.join(folder, "bashrc")
        with open(rc, "w") as f:
            f.write(SHELL_RC)
        shell = ["env", "-i", "PATH=" + os.environ.get("PATH", "/usr/bin:/bin"), "HOME=" + folder,
                 "TERM=screen", *locale, "Z=" + ZYMBLES, "bash", "--noprofile", "--rcfile", rc, "-i"]
        self.tmux("-f", "/dev/null", "new-session", "-d", "-s", "t", "-x", str(columns), "-y", str(rows),
                  "-c", folder, *shell, ";", "set", "-g", "status", "off")
        self.wait_for(lambda lines: lines[0] == "$", "the shell's prompt")

    def tmux(self, *arguments):
        result = subprocess.run(["tmux", "-S", self.socket, *arguments], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, env={k: v for k, v in os.environ.items() if k != "TMUX"},
                                timeout=DEADLINE_SECONDS)
        if result.returncode != 0:
            raise AssertionError("tmux %s failed: %s" % (" ".join(arguments), result.stderr.decode()))
        return result.stdout.decode("utf-8", "replace")

    def close(self):
        subprocess.run(["tmux", "-S", self.socket, "kill-server"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=DEADLINE_SECONDS)

    def type_line(self, text):
        self.tmux("send-keys", "-t", "t", "-l", text)
        self.tmux("send-keys", "-t", "t", "Enter")

    def resize(self, columns, rows):
        """Resizes the window and waits until its terminal has the size (tmux sets it a little later)."""
        self.tmux("resize-window", "-t", "t", "-x", str(columns), "-y", str(rows))
        self.columns = columns
        self.rows = rows
        deadline = time.monotonic() + DEADLINE_SECONDS
        while self.tty_size() != (rows, columns):
            if time.monotonic() > deadline:
                raise AssertionError("the pane's terminal never became %d x %d" % (columns, rows))
            time.sleep(POLL_SECONDS)

    def tty_size(self):
        fd = os.open(self.display("#{pane_tty}"), os.O_RDWR | os.O_NOCTTY)
        try:
            return struct.unpack("HHHH", fcntl.ioctl(fd, termios.TIOCGWINSZ, b"\0" * 8))[:2]
        finally:
            os.close(fd)

    def keys(self, *names):
        self.tmux("send-keys", "-t", "t", *names)

    def literal(self, text):
        self.tmux("send-keys", "-t", "t", "-l", text)

    def screen(self, joined=False):
        text = self.tmux("capture-pane", "-p", "-t", "t", *(["-J"] if joined else []))
        lines = [line.rstrip() for line in text.split("\n")][: self.rows]
        return lines + [""] * (self.rows - len(lines))

    def display(self, format_text):
        return self.tmux("display", "-p", "-t", "t", format_text).strip()

    def scroll_region(self):
        return self.display("#{scroll_region_upper},#{scroll_region_lower}")

    def cursor(self):
        return self.display("#{cursor_x},#{cursor_y}")

    def input_is_canonical(self):
        fd = os.open(self.display("#{pane_tty}"), os.O_RDWR | os.O_NOCTTY)
        try:
            return bool(termios.tcgetattr(fd)[3] & termios.ICANON)
        finally:
            os.close(fd)

    def wait_for(self, check, what, joined=False):
        """Polls the screen until check(lines) gives something true, and returns that."""
        deadline = time.monotonic() + DEADLINE_SECONDS
        while True:
            lines = self.screen(joined)
            result = check(lines)
            if result:
                return result
            if time.monotonic() > deadline:
                shown = "\n".join("%2d|%s" % (i + 1, line) for i, line in enumerate(lines))
                raise AssertionError("%s did not appear within %d s; the last screen:\n%s"
                                     % (what, DEADLINE_SECONDS, shown))
            time.sleep(POLL_SECONDS)

    def wait_for_screen(self, expected, what):
        self.wait_for(lambda lines: lines[: len(expected)] == expected, what)

    def wait_for_end(self):
        """Waits for the finish helper's line; returns the exit status and the lines above it."""
        def ended(lines):
            for i, line in enumerate(lines):
                match = re.fullmatch(r"\[end (\d+)\]", line)
                if match:
                    return int(match.group(1)), i, lines
            return None
        status, row, lines = self.wait_for(ended, "the end of the program")
        return status, lines[:row]

    def stty_flags(self):
        with open(os.path.join(self.folder, "stty.txt")) as f:
            return set(re.split(r"[\s;]+", f.read()))


class TerminalCase(unittest.TestCase):
    """One folder and one terminal a test."""

    def start(self, columns=80, rows=25, entry=1, method=0, count=12, entries=None, locale=("LC_ALL=C.UTF-8",)):
        self.folder = tempfile.mkdtemp(prefix="zt")
        self.addCleanup(shutil.rmtree, self.folder, True)
        self.entries = entries or numbered_entries(count)
        self.catalogue = os.path.join(self.folder, "zymble.dat")
        self.original = catalogue_bytes(entry, method, self.entries)
        with open(self.catalogue, "wb") as f:
            f.write(self.original)
        self.terminal = Terminal(self.folder, columns, rows, locale)
        self.addCleanup(self.terminal.close)
        return self.terminal

    def file_bytes(self):
        with open(self.catalogue, "rb") as f:
            return f.read()

    def assert_terminal_given_back(self):
        flags = self.terminal.stty_flags()
        self.assertLessEqual({"icanon", "echo"}, flags, [f for f in flags if f.lstrip("-") in ("icanon", "echo")])
        self.assertEqual(self.terminal.scroll_region(), "0,%d" % (self.terminal.rows - 1))

    def assert_closed_with(self, above, entry, method, closing, shown=shown_in_utf8):
        """The closing line's break scrolled the menu's 25 rows (24 on 24) up by one, in any terminal."""
        expected = menu_rows(entry, method, self.entries, closing, shown)
        self.assertEqual(len(above), self.terminal.rows - 2 if self.terminal.rows <= 25 else 24, above)
        self.assertEqual(above, expected[25 - len(above):])

    def assert_file_unchanged(self):
        self.assertEqual(self.file_bytes(), self.original)

    def assert_saved(self, entry, method):
        saved = self.file_bytes()
        self.assertEqual(len(saved), len(self.original))
        self.assertEqual(saved[:NAME_LENGTH], ("00" + text_form(entry))[-4:].encode() + text_form(method).encode()
                         + b" " * (NAME_LENGTH - 6))
        banner = saved[NAME_LENGTH:RECORD_LENGTH]
        self.assertNotEqual(banner, self.original[NAME_LENGTH:RECORD_LENGTH], "the banner is written")
        self.assertTrue(banner.strip() and all(32 <= b < 127 for b in banner), banner)
        self.assertEqual(saved[RECORD_LENGTH:], self.original[RECORD_LENGTH:], "entries never change")


class FirstScreenAndKeys(TerminalCase):
    def test_layout_keys_and_save_in_80_by_25(self):
        t = self.start()
        t.type_line('"$Z" /S; finish $?')
        t.wait_for_screen(menu_rows(1, 0, self.entries), "the first screen")
        self.assertEqual(t.cursor(), "0,24")
        self.assertEqual(t.scroll_region(), "0,24")

        steps = [("2", 1, 1), ("3", 1, 2), ("1", 1, 0),
                 ("a", 12, 0), ("Z", 1, 0), ("z", 2, 0), ("z", 3, 0), ("A", 2, 0), ("a", 1, 0),
                 ("A", 12, 0), ("z", 1, 0), ("2", 1, 1)]
        for key, entry, method in steps:
            t.literal(key)
            t.wait_for_screen(menu_rows(entry, method, self.entries), "entry %d, method %d after %r"
                              % (entry, method, key))

        # Keys without a character, with modifiers and Alt, and a character code page 437 has:
        # none may change anything. The "z" and "3" after them show they were all read.
        t.keys("Up", "Down", "Left", "Right", "Home", "End", "PageUp", "PageDown", "IC", "DC")
        t.keys(*["F%d" % n for n in range(1, 13)])
        t.keys("C-Up", "S-Left", "C-Right", "S-F3", "C-F5", "M-a", "M-A", "M-z", "M-Z", "M-4", "M-5")
        t.literal("é£")
        t.literal("z3")
        t.wait_for_screen(menu_rows(2, 2, self.entries), "entry 2, method 3, with nothing moved by the other keys")

        t.literal("4")
        status, above = t.wait_for_end()
        self.assertEqual(status, 0)
        self.assert_closed_with(above, 2, 2, "Changes have been saved.")
        self.assert_saved(2, 2)
        self.assert_terminal_given_back()

    def test_replayed_scripts_end_in_a_save_or_an_abort(self):
        # Size, the saved state, the keys with the screen each leads to, the last key and
        # what it must leave: (entry, method) saved, or None for the file untouched.
        cases = [
            ("save without changes", (80, 25), (7, 1), [], "4", (7, 1)),
            ("abort after changes", (80, 25), (1, 0), [("3zz", 3, 2)], "5", None),
            ("save in 100 x 40", (100, 40), (1, 0), [("z", 2, 0), ("2", 2, 1)], "4", (2, 1)),
        ]
        for name, (columns, rows), (entry, method), steps, last, saved in cases:
            with self.subTest(name):
                t = self.start(columns, rows, entry=entry, method=method)
                t.type_line('"$Z" /S; finish $?')
                t.wait_for_screen(menu_rows(entry, method, self.entries) + [""] * (rows - 25), "the first screen")
                self.assertEqual(t.scroll_region(), "0,24")
                for keys, entry, method in steps:
                    t.literal(keys)
                    t.wait_for_screen(menu_rows(entry, method, self.entries), "entry %d, method %d after %r"
                                      % (entry, method, keys))
                t.literal(last)
                status, above = t.wait_for_end()
                self.assertEqual(status, 0)
                self.assert_closed_with(above, entry, method, "Changes have been saved." if saved else "Aborted.")
                if saved:
                    self.assert_saved(*saved)
                else:
                    self.assert_file_unchanged()
                self.assert_terminal_given_back()
                if rows > 25:
                    # The whole pane scrolls again: 60 lines leave 22 to 60 above the prompt.
                    t.type_line("seq 1 60")
                    t.wait_for_screen([str(n) for n in range(22, 61)] + ["$"], "60 lines scrolling the whole pane")
                self.doCleanups()


class MenuInALargerTerminal(TerminalCase):
    def test_ctrl_z_gives_the_terminal_back_and_fg_redraws_whole(self):
        t = self.start(100, 40)
        t.type_line('"$Z" /S')
        t.wait_for_screen(menu_rows(1, 0, self.entries), "the first screen")
        t.literal("a")
        t.wait_for_screen(menu_rows(12, 0, self.entries), "entry 12")
        t.keys("C-z")
        t.wait_for(lambda lines: any("Stopped" in line for line in lines), "the shell's note of the stop")
        # The shell resets the input modes of a stopped job itself; the scroll region is ours.
        self.assertEqual(t.scroll_region(), "0,39")
        t.type_line("echo stopped here")
        t.wait_for(lambda lines: "stopped here" in lines, "the shell's own output")
        t.type_line("fg; finish $?")
        t.wait_for_screen(menu_rows(12, 0, self.entries) + [""] * 15, "the menu redrawn whole")
        self.assertEqual(t.scroll_region(), "0,24")
        t.literal("z")
        t.wait_for_screen(menu_rows(1, 0, self.entries), "entry 1 after the wrap")
        t.literal("5")
        status, above = t.wait_for_end()
        self.assertEqual(status, 0)
        self.assert_closed_with(above, 1, 0, "Aborted.")
        self.assert_file_unchanged()
        self.assert_terminal_given_back()


class LeavingWithoutSaving(TerminalCase):
    def test_an_error_while_redrawing_gives_the_terminal_back(self):
        t = self.start(100, 40)
        # The stored byte 255 stands for no code: entry 2's description is damaged.
        damaged = bytearray(self.original)
        damaged[2 * RECORD_LENGTH + NAME_LENGTH + 3] = 255
        self.original = bytes(damaged)
        with open(self.catalogue, "wb") as f:
            f.write(self.original)
        t.type_line('"$Z" /S; finish $?')
        t.wait_for_screen(menu_rows(1, 0, self.entries), "the first screen")
        t.literal("z")
        status, above = t.wait_for_end()
        self.assertEqual(status, 1)
        self.assertIn("<-= CaféZYMBLE =->", above, "the name line came before the damaged field")
        self.assertIn("An unexpected error has occured (code # 5 ).  Please send this", above)
        self.assert_file_unchanged()
        self.assert_terminal_given_back()

    def test_signals_leave_as_abort_does_and_end_the_program_by_the_signal(self):
        # The shell tells the end by the signal (its note, 128 + the signal); after Ctrl-C it
        # stops the command line, as for any program Ctrl-C ends.
        cases = [("Ctrl-C", None, 130, [""]), ("SIGTERM", signal.SIGTERM, 143, ["Terminated", "[carried on]"]),
                 ("SIGHUP", signal.SIGHUP, 129, ["Hangup", "[carried on]"])]
        for name, number, expected_status, after in cases:
            with self.subTest(name):
                t = self.start()
                t.type_line('''sh -c 'echo $$ > pid; exec "$Z" /S'; s=$?; echo "[carried on]"''')
                t.wait_for_screen(menu_rows(1, 0, self.entries), "the first screen")
                t.literal("2a")
                t.wait_for_screen(menu_rows(12, 1, self.entries), "entry 12, method 2")
                if number is None:
                    t.keys("C-c")
                else:
                    with open(os.path.join(self.folder, "pid")) as f:
                        os.kill(int(f.read()), number)
                def prompt_after(lines, lines_after=len(after)):
                    # The prompt stands below "Aborted." and the shell's lines, once they have scrolled in.
                    if "Aborted." not in lines:
                        return False
                    prompt = lines.index("Aborted.") + lines_after + 1
                    return prompt < len(lines) and lines[prompt] == "$"
                t.wait_for(prompt_after, "the prompt after the program")
                t.type_line("finish ${s:-$?}")
                status, above = t.wait_for_end()
                self.assertEqual(status, expected_status)
                closed = above.index("Aborted.") + 1
                self.assertEqual(above[:closed], menu_rows(12, 1, self.entries, "Aborted.")[25 - closed:])
                self.assertEqual(above[closed:], after + ["$ finish ${s:-$?}"])
                self.assert_file_unchanged()
                self.assert_terminal_given_back()
                self.doCleanups()


class TerminalKeys(TerminalCase):
    """The keys a terminal takes for itself while the shell has it: Ctrl-\\ and Ctrl-S."""

    def test_ctrl_backslash_ends_by_sigquit_and_gives_the_whole_terminal_back(self):
        t = self.start(80, 40)
        # dash restores no modes of its own: what stty shows is what the program left. Its trap
        # keeps it running past the key; the program gets the default action, and its own handler.
        t.type_line('''sh -c 'trap true QUIT; "$Z" /S; s=$?; stty -a > stty.txt; echo "[end $s]"' ''')
        t.wait_for_screen(menu_rows(1, 0, self.entries), "the first screen")
        t.literal("z")
        t.wait_for_screen(menu_rows(2, 0, self.entries), "entry 2")
        t.keys("C-\\")
        status, above = t.wait_for_end()
        self.assertEqual(status, 131)
        self.assertIn("Aborted.", above)
        self.assert_file_unchanged()
        # echo and icanon on, and the scroll region all 40 rows again.
        self.assert_terminal_given_back()

    def test_ctrl_s_stops_nothing_and_the_keys_after_it_show_at_once(self):
        t = self.start()
        t.type_line('"$Z" /S; finish $?')
        t.wait_for_screen(menu_rows(1, 0, self.entries), "the first screen")
        t.keys("C-s")
        t.literal("zz")
        # With the terminal's flow control on, the screen would stay at entry 1 until Ctrl-Q.
        t.wait_for_screen(menu_rows(3, 0, self.entries), "entry 3 before any Ctrl-Q")
        t.keys("C-q")
        t.literal("4")
        status, above = t.wait_for_end()
        self.assertEqual(status, 0)
        self.assert_closed_with(above, 3, 0, "Changes have been saved.")
        self.assert_saved(3, 0)
        self.assert_terminal_given_back()
        self.assertIn("ixon", t.stty_flags(), "flow control given back")


class SmallTerminal(TerminalCase):
    def test_a_terminal_too_small_at_start_gets_the_request_and_waits(self):
        # 5 leaves; Ctrl-C ends it by the signal; a resize that fits draws the menu.
        for columns, rows, leave in [(60, 20, "5"), (40, 12, "C-c"), (79, 25, "grow"), (80, 23, "5")]:
            with self.subTest(size="%dx%d" % (columns, rows), leave=leave):
                t = self.start(columns, rows)
                t.type_line('echo before; "$Z" /S; finish $?')
                t.wait_for(lambda lines: lines == size_request_rows(columns, rows), "the request for a larger terminal")
                t.literal("z2")  # typed blind: not taken
                if leave == "grow":
                    t.resize(80, 25)
                    t.wait_for(lambda lines: lines == menu_rows(1, 0, self.entries), "the menu, once it fits")
                    t.literal("z4")
                    status, above = t.wait_for_end()
                    self.assertEqual(status, 0)
                    self.assert_saved(2, 0)
                elif leave == "C-c":
                    t.keys("C-c")
                    # The shell drops the rest of the command line, as after any program Ctrl-C ends.
                    t.wait_for(lambda lines: "Aborted." in lines and "$" in lines[lines.index("Aborted.") + 1:],
                               "the prompt after the program")
                    t.type_line("finish $?")
                    status, above = t.wait_for_end()
                    self.assertEqual(status, 130)
                    self.assertIn("Aborted.", above)
                    self.assert_file_unchanged()
                else:
                    t.literal(leave)
                    status, above = t.wait_for_end()
                    self.assertEqual(status, 0)
                    self.assertIn("Aborted.", above)
                    self.assert_file_unchanged()
                self.assert_terminal_given_back()
                self.doCleanups()


# Starts the menu in a child and outlives the terminal: it ignores the hang-up itself (the
# child keeps the default) and writes how the child ended into a file.
OUTLIVING_PARENT = r"""
import os, signal, sys
child = os.fork()
if child == 0:
    os.execv(sys.argv[1], [sys.argv[1], "/S"])
signal.signal(signal.SIGHUP, signal.SIG_IGN)
_, status = os.waitpid(child, 0)
if os.WIFSIGNALED(status):
    result = "signal %d" % os.WTERMSIG(status)
else:
    result = "exit %d" % os.WEXITSTATUS(status)
with open("ended.tmp", "w") as f:
    f.write(result)
os.rename("ended.tmp", "ended")
"""


class ClosedTerminal(TerminalCase):
    def test_a_killed_session_ends_the_menu_by_sighup_as_its_parent_sees(self):
        t = self.start()
        parent = os.path.join(self.folder, "parent.py")
        with open(parent, "w") as f:
            f.write(OUTLIVING_PARENT)
        t.type_line('%s %s "$Z"' % (sys.executable, parent))
        t.wait_for_screen(menu_rows(1, 0, self.entries), "the first screen")
        t.literal("z2")
        t.wait_for_screen(menu_rows(2, 1, self.entries), "entry 2, method 2")
        t.close()
        ended = os.path.join(self.folder, "ended")
        deadline = time.monotonic() + DEADLINE_SECONDS
        while not os.path.exists(ended):
            if time.monotonic() > deadline:
                raise AssertionError("the parent never saw the menu end")
            time.sleep(POLL_SECONDS)
        with open(ended) as f:
            self.assertEqual(f.read(), "signal %d" % signal.SIGHUP, "a hang-up, not a failure (exit 1)")
        self.assert_file_unchanged()


class Resizes(TerminalCase):
    def test_ctrl_l_after_a_resize_draws_the_request_and_then_the_whole_menu(self):
        t = self.start()
        t.type_line('"$Z" /S; finish $?')
        t.wait_for_screen(menu_rows(1, 0, self.entries), "the first screen")
        t.literal("z2")
        t.wait_for_screen(menu_rows(2, 1, self.entries), "entry 2, method 2")
        t.resize(60, 18)
        t.keys("C-l")
        t.wait_for(lambda lines: lines == size_request_rows(60, 18), "the request for a larger terminal")
        # Typed blind: nothing but 5 is taken while the menu is not on the screen.
        t.literal("z3a4")
        t.keys("C-l")
        t.resize(80, 25)
        t.keys("C-l")
        t.wait_for(lambda lines: lines == menu_rows(2, 1, self.entries), "the whole menu as a fresh one shows it")
        t.literal("z")
        t.wait_for(lambda lines: lines == menu_rows(3, 1, self.entries), "entry 3")
        t.literal("4")
        status, above = t.wait_for_end()
        self.assertEqual(status, 0)
        self.assert_closed_with(above, 3, 1, "Changes have been saved.")
        self.assert_saved(3, 1)
        self.assert_terminal_given_back()

    def test_five_leaves_a_terminal_too_small_for_the_menu(self):
        t = self.start()
        t.type_line('"$Z" /S; finish $?')
        t.wait_for_screen(menu_rows(1, 0, self.entries), "the first screen")
        t.resize(70, 30)
        t.keys("C-l")
        t.wait_for(lambda lines: lines == size_request_rows(70, 30), "the request for a larger terminal")
        t.literal("5")
        status, above = t.wait_for_end()
        self.assertEqual(status, 0)
        self.assertEqual(above[-1], "Aborted.")
        self.assert_file_unchanged()
        self.assert_terminal_given_back()


class ResizeSignals(TerminalCase):
    """The window's resize alone redraws: the keyboard reports SIGWINCH."""

    def test_a_resize_and_back_shows_the_menu_a_fresh_run_shows(self):
        t = self.start()
        t.type_line('"$Z" /S; finish $?')
        t.wait_for_screen(menu_rows(1, 0, self.entries), "the first screen")
        t.literal("zz3")
        t.wait_for_screen(menu_rows(3, 2, self.entries), "entry 3, method 3")
        t.resize(60, 18)
        t.wait_for(lambda lines: lines == size_request_rows(60, 18), "the request for a larger terminal")
        t.resize(80, 25)
        t.wait_for(lambda lines: lines == menu_rows(3, 2, self.entries), "the whole menu as a fresh one shows it")
        t.resize(80, 24)
        t.wait_for(lambda lines: lines == menu_rows(3, 2, self.entries)[1:], "the menu one row higher")
        t.resize(100, 40)
        t.wait_for(lambda lines: lines == menu_rows(3, 2, self.entries) + [""] * 15, "the menu in 100 x 40")
        self.assertEqual(t.scroll_region(), "0,24")
        t.literal("a")
        t.wait_for(lambda lines: lines == menu_rows(2, 2, self.entries) + [""] * 15, "entry 2")
        t.literal("4")
        status, above = t.wait_for_end()
        self.assertEqual(status, 0)
        self.assert_closed_with(above, 2, 2, "Changes have been saved.")
        self.assert_saved(2, 2)
        self.assert_terminal_given_back()


class TwentyFourRows(TerminalCase):
    def test_first_screen_keys_and_save_in_80_by_24(self):
        t = self.start(80, 24)
        t.type_line('"$Z" /S; finish $?')
        # Every row one higher: four blank rows above the title instead of five.
        t.wait_for(lambda lines: lines == menu_rows(1, 0, self.entries)[1:], "the first screen, one row higher")
        self.assertEqual(t.cursor(), "0,23")
        self.assertEqual(t.scroll_region(), "0,23")
        t.literal("z")
        t.wait_for(lambda lines: lines == menu_rows(2, 0, self.entries)[1:], "entry 2")
        t.literal("4")
        status, above = t.wait_for_end()
        self.assertEqual(status, 0)
        self.assert_closed_with(above, 2, 0, "Changes have been saved.")
        self.assert_saved(2, 0)
        self.assert_terminal_given_back()


class TerminalCharacterSet(TerminalCase):
    def test_an_ascii_locale_gets_no_byte_above_127_and_keeps_the_rows(self):
        entries = numbered_entries(12)
        entries[2] = (b"Box\xc9\xcd\xbb", b"Entry three: \xc9\xcd\xcd\xbb \xba caf\x82 \xba \xc8\xcd\xcd\xbc \xb0\xb1\xb2")
        t = self.start(entries=entries, locale=("LANG=C",))
        received = os.path.join(self.folder, "received")
        t.tmux("pipe-pane", "-t", "t", "cat > '%s'" % received)
        t.type_line('"$Z" /S; finish $?')
        t.wait_for(lambda lines: lines == menu_rows(1, 0, self.entries, shown=shown_in_ascii), "the first screen")
        for key, entry in [("z", 2), ("z", 3), ("a", 2), ("z", 3)]:
            t.literal(key)
            t.wait_for(lambda lines: lines == menu_rows(entry, 0, self.entries, shown=shown_in_ascii),
                       "entry %d in 25 rows, one column a character" % entry)
        t.literal("4")
        status, above = t.wait_for_end()
        self.assertEqual(status, 0)
        self.assert_closed_with(above, 3, 0, "Changes have been saved.", shown_in_ascii)
        self.assert_saved(3, 0)

        def all_received():
            with open(received, "rb") as f:
                data = f.read()
            return data if b"[end 0]" in data else None
        data = t.wait_for(lambda lines: all_received(), "the pane's bytes up to the end")
        self.assertIn(b"Box???ZYMBLE =->", data)
        self.assertEqual([b for b in data if b > 127], [])


class Pause(TerminalCase):
    def wait_for_took(self):
        def took(lines):
            for line in lines:
                match = re.fullmatch(r"\[took (\d+)\]", line)
                if match:
                    return match
            return None
        # The match, not the number, is what wait_for tests: a run of 0 ms has appeared too.
        return int(self.terminal.wait_for(took, "the time the run took").group(1))

    def wait_for_key_mode(self):
        """Waits until the pause has set the key mode, while the program still runs."""
        deadline = time.monotonic() + DEADLINE_SECONDS
        while self.terminal.input_is_canonical():
            self.assertLess(time.monotonic(), deadline, "the pause never set the key mode")
            time.sleep(POLL_SECONDS / 5)
        self.assertFalse(any(line.startswith("[took") for line in self.terminal.screen()), "still running")

    def prompt_line(self):
        status, above = self.terminal.wait_for_end()
        self.assertEqual(status, 0)
        lines = self.terminal.screen()
        return lines[len(above) + 1]

    def test_a_key_ends_the_pause_and_is_taken(self):
        t = self.start()
        t.type_line('timed "$Z" /P9; finish $?')
        t.wait_for(lambda lines: "<-= Stem1ZYMBLE =->" in lines, "the entry")
        self.wait_for_key_mode()
        t.literal("x")
        self.assertLess(self.wait_for_took(), 3000)
        self.assertEqual(self.prompt_line(), "$", "the key was taken by the pause")
        self.assert_terminal_given_back()
        self.assertEqual(self.file_bytes()[:6], b"00 2 0", "the run moved on")

    def test_without_a_key_the_pause_waits_its_time(self):
        t = self.start()
        t.type_line('timed "$Z" /P1; finish $?')
        self.assertGreaterEqual(self.wait_for_took(), 1950)
        self.assertEqual(self.prompt_line(), "$")
        self.assert_terminal_given_back()

    def test_a_key_in_the_last_sleep_ends_it_and_stays_for_the_shell(self):
        t = self.start()
        t.type_line('timed "$Z" /P0; finish $?')
        t.wait_for(lambda lines: "<-= Stem1ZYMBLE =->" in lines, "the entry")
        self.wait_for_key_mode()
        t.literal("x")
        self.assertLess(self.wait_for_took(), 950)
        self.assertEqual(self.prompt_line(), "$ x", "the key is left for the shell")
        self.assert_terminal_given_back()

    def test_a_key_typed_before_the_run_is_taken_by_the_first_poll(self):
        t = self.start()
        # The shell waits until the key is in the terminal's input, then starts the run.
        t.type_line('stty -icanon; until read -t 0; do sleep 0.01; done; stty icanon; timed "$Z" /P9; finish $?')
        t.literal("q")
        self.assertLess(self.wait_for_took(), 2000)
        self.assertEqual(self.prompt_line(), "$", "the key was taken by the pause")
        self.assert_terminal_given_back()

    def test_input_that_is_no_terminal_has_no_key_at_its_end(self):
        t = self.start()
        t.type_line('timed "$Z" /P0 < /dev/null; finish $?')
        self.assertGreaterEqual(self.wait_for_took(), 950)
        t.type_line('printf k | timed "$Z" /P9; echo "[piped $?]"')
        t.wait_for(lambda lines: "[piped 0]" in lines, "the piped run's end")
        took = [int(m.group(1)) for m in (re.fullmatch(r"\[took (\d+)\]", l) for l in t.screen()) if m]
        self.assertEqual(len(took), 2)
        self.assertLess(took[1], 2000, "a piped byte is a key")


def main():
    global ZYMBLES
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    if shutil.which("tmux") is None:
        print("tmux is not installed: the terminal tests are skipped", file=sys.stderr)
        return 77
    bash = subprocess.run(["bash", "-c", "echo ${BASH_VERSINFO[0]}"], stdout=subprocess.PIPE, text=True)
    if bash.returncode != 0 or int(bash.stdout.strip() or 0) < 5:
        print("the panes need bash 5 (EPOCHREALTIME): the terminal tests are skipped", file=sys.stderr)
        return 77
    ZYMBLES = os.path.abspath(sys.argv[1])
    program = unittest.main(argv=[sys.argv[0], "-v", *sys.argv[2:]], exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
