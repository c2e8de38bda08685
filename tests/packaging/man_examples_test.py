#!/usr/bin/env python3
"""The manual pages as a reader sees them: each page rendered (by mandoc, and by man where it
is installed), and the text of every example line (.Dl and the lines of .Bd -literal) found
whole in it. A word of an example that the renderer takes for a macro, as "No" is, goes
missing from the rendered page and fails this.

Usage: man_examples_test.py MAN_DIR"""
import os
import re
import shutil
import subprocess
import sys

# The roff escapes the pages use in their examples, and what a reader sees for each.
ESCAPES = [
    (r"\e", "\\"), (r"\&", ""), (r"\-", "-"), (r"\(aq", "'"), (r"\(dq", '"'), (r"\~", " "), (r"\ ", " "),
]


def unescape(line):
    line = re.sub(r"\\\[u([0-9A-F]{4,5})\]", lambda m: chr(int(m.group(1), 16)), line)
    for escape, text in ESCAPES:
        line = line.replace(escape, text)
    return line


def example_lines(source):
    """(line number, text) of each example line of a page's source."""
    lines = []
    literal = False
    for number, line in enumerate(source.splitlines(), 1):
        if line.startswith(".Bd") and "-literal" in line.split():
            literal = True
        elif line.startswith(".Ed"):
            literal = False
        elif line.startswith(".Dl "):
            lines.append((number, unescape(line[4:])))
        elif literal and not line.startswith(".") and line.strip():
            lines.append((number, unescape(line)))
    return lines


def normalised(text):
    """Overstrikes and colours gone, typographic hyphens and quotes as the ASCII ones, every
    run of white space one blank (a long example line may be wrapped)."""
    text = re.sub(r".\x08", "", text)
    text = re.sub(r"\x1b\[[0-9;]*m", "", text)
    for typographic, plain in (("\u2010", "-"), ("\u2212", "-"), ("\u2019", "'"), ("\u2018", "'")):
        text = text.replace(typographic, plain)
    return " ".join(text.split())


def renderers():
    found = []
    if shutil.which("mandoc"):
        found.append(("mandoc", lambda page: ["mandoc", "-Tutf8", "-O", "width=200", page]))
    if shutil.which("man"):
        found.append(("man", lambda page: ["man", "-P", "cat", "-l", page]))
    return found


def main():
    folder = sys.argv[1]
    pages = sorted(name for name in os.listdir(folder) if re.fullmatch(r".+\.[1-8]", name))
    chosen = renderers()
    if not chosen:
        print("skipped: neither mandoc nor man is installed")
        return 77
    environment = dict(os.environ, MANWIDTH="200", LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
    failures = 0
    for page in pages:
        path = os.path.join(folder, page)
        with open(path, encoding="utf-8") as source:
            examples = example_lines(source.read())
        if not examples:
            print(f"FAIL: {page}: no example lines found")
            failures += 1
        for name, command in chosen:
            run = subprocess.run(command(path), capture_output=True, env=environment, timeout=60)
            if run.returncode != 0:
                print(f"FAIL: {name} {page}: status {run.returncode}: {run.stderr.decode(errors='replace')}")
                failures += 1
                continue
            rendered = normalised(run.stdout.decode("utf-8", errors="replace"))
            for number, text in examples:
                if normalised(text) not in rendered:
                    print(f"FAIL: {name} {page}:{number}: not shown whole: {text}")
                    failures += 1
    print(f"man page examples: {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
