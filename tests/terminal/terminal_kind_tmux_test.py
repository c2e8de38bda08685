#!/usr/bin/env python3
"""The kind of terminal the user's TERM names, in real tmux panes of 80 x 25.

Usage: terminal_kind_tmux_test.py PATH_OF_ZYMBLES [unittest names...]

Uses the panes and cases of menu_tmux_test.py. Exit status 77 (skipped) when tmux is not installed.
"""

import os
import shutil
import sys
import time
import unittest

import menu_tmux_test
from menu_tmux_test import TerminalCase


class TerminalThatCannotMoveTheCursor(TerminalCase):
    def raw_output(self, begin, end):
        """The bytes the pane was sent between the line begin and end, as logged by pipe-pane."""
        path = os.path.join(self.folder, "raw.bin")
        deadline = time.monotonic() + menu_tmux_test.DEADLINE_SECONDS
        while True:
            raw = b""
            if os.path.exists(path):
                with open(path, "rb") as f:
                    raw = f.read()
            # The typed command's echo holds begin too, but not at the end of a line.
            start = raw.find(begin + b"\r\n")
            stop = raw.find(end, start) if start >= 0 else -1
            if stop >= 0:
                return raw[start + len(begin) + 2:stop]
            self.assertLess(time.monotonic(), deadline, "the pane's log never held the run: %r" % raw[-400:])
            time.sleep(menu_tmux_test.POLL_SECONDS)

    def test_the_menu_refuses_it_in_one_line_without_an_escape_sequence(self):
        cases = [("TERM=dumb", 'TERM is "dumb"'), ("TERM=", "TERM is empty"), ("env -u TERM", "TERM is not set")]
        for setting, told in cases:
            with self.subTest(setting):
                t = self.start()
                t.tmux("pipe-pane", "-t", "t", "-o", "cat > '%s'" % os.path.join(self.folder, "raw.bin"))
                t.type_line('echo BEGIN; %s "$Z" /S; finish $?' % setting)
                status, above = t.wait_for_end()
                self.assertEqual(status, 1)
                written = self.raw_output(b"BEGIN", b"[end ")
                self.assertEqual(written.decode("utf-8", "replace"),
                                 "zymbles: the setup menu needs a terminal with cursor movement (%s)\r\n" % told)
                self.assertEqual(above[-2:], ["BEGIN", "zymbles: the setup menu needs a terminal with cursor movement"
                                              " (%s)" % told])
                self.assert_file_unchanged()
                self.doCleanups()

    def test_output_to_a_file_is_refused_at_once_and_the_normal_run_does_not_ask(self):
        # Keys from the terminal, the screen into a file: refused before anything is drawn or
        # waited for (no key is typed here), with the line on the terminal and nothing in the file.
        t = self.start()
        t.type_line('"$Z" /S > menu.txt; finish $?')
        status, above = t.wait_for_end()
        self.assertEqual(status, 1)
        self.assertEqual(above[-1], "zymbles: the setup menu needs a terminal; standard output is a file or a pipe")
        with open(os.path.join(self.folder, "menu.txt"), "rb") as f:
            self.assertEqual(f.read(), b"")
        self.assert_file_unchanged()
        self.assert_terminal_given_back()
        t.type_line("clear")
        t.wait_for(lambda lines: lines[0] == "$", "a cleared pane")
        t.type_line('TERM=dumb "$Z"; finish $?')
        status, above = t.wait_for_end()
        self.assertEqual(status, 0)
        self.assertIn("<-= Stem1ZYMBLE =->", above, "the first entry: the refused menu saved nothing")


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    if shutil.which("tmux") is None:
        print("tmux is not installed: the terminal tests are skipped", file=sys.stderr)
        return 77
    menu_tmux_test.ZYMBLES = os.path.abspath(sys.argv[1])
    program = unittest.main(argv=[sys.argv[0], "-v", *sys.argv[2:]], exit=False)
    return 0 if program.result.wasSuccessful() else 1


if __name__ == "__main__":
    sys.exit(main())
