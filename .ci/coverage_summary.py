#!/usr/bin/env python3
"""The coverage of a coverage build (the preset "coverage", after its ctest), per folder of src/.

Usage: coverage_summary.py SOURCE_DIR BUILD_DIR

Lines and branches as gcovr counts them from gcov's counters, the branches of exception paths
left out; a header counts for its floor's folder, whichever include root reached it."""
import json
import os
import subprocess
import sys
import tempfile


def folder_of(path):
    # src/<folder>/...
    parts = path.replace(os.sep, "/").split("/")
    if "src" in parts:
        return parts[parts.index("src") + 1]
    return "?"


def percent(covered, total):
    return "%5.1f %%" % (100.0 * covered / total) if total else "    - "


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    source, build = (os.path.abspath(p) for p in sys.argv[1:])
    with tempfile.TemporaryDirectory() as work:
        summary = os.path.join(work, "summary.json")
        subprocess.run(["gcovr", "--root", source, "--filter", os.path.join(source, "src") + "/",
                        "--exclude-throw-branches", "--exclude-unreachable-branches",
                        "--json-summary", summary, build], check=True, stdout=subprocess.DEVNULL)
        with open(summary) as f:
            files = json.load(f)["files"]
    folders = {}
    for item in files:
        counts = folders.setdefault(folder_of(item["filename"]), [0, 0, 0, 0])
        counts[0] += item["line_covered"]
        counts[1] += item["line_total"]
        counts[2] += item["branch_covered"]
        counts[3] += item["branch_total"]
    print("%-12s %-24s %s" % ("folder", "lines", "branches"))
    total = [0, 0, 0, 0]
    for name in sorted(folders):
        c = folders[name]
        total = [a + b for a, b in zip(total, c)]
        print("%-12s %7d of %5d %s %7d of %5d %s" % (name, c[0], c[1], percent(c[0], c[1]), c[2], c[3], percent(c[2], c[3])))
    print("%-12s %7d of %5d %s %7d of %5d %s" % ("all", total[0], total[1], percent(total[0], total[1]),
                                                 total[2], total[3], percent(total[2], total[3])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
