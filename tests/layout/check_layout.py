#!/usr/bin/env python3
"""The house rules of the source tree, checked: platform headers only in the platform folders,
no test double in src/, no GLOB in CMake, includes and the floors' library links only where
docs/ARCHITECTURE.md's floor table lets them reach, and no include loop."""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", ".."))
SRC = os.path.join(ROOT, "src")
PLATFORM_HEADER = re.compile(r"^(unistd|fcntl|termios|poll|signal|dirent|pwd|grp|windows|io)\.h$|^sys/|^csignal$")
DOUBLE_CLASS = re.compile(r"\b(class|struct)\s+(Memory|Scripted|Fixed|Fake|Mock|Stub)\w*\b")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
ARCHITECTURE = os.path.join(ROOT, "docs", "ARCHITECTURE.md")


def floor_table():
    """What each folder of src/ may include besides itself, read from the floor table of
    docs/ARCHITECTURE.md, the one place the rule is written: {folder: allowed}, the platform
    folders, and the folders whose *_main.cpp files may include a platform besides."""
    with open(ARCHITECTURE, encoding="utf-8") as f:
        lines = f.read().splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("| floor |") and "may include" in line)
    rows = []
    for line in lines[start + 2:]:
        if not line.startswith("|"):
            break
        cells = [cell.strip() for cell in line.strip("|").split("|")]
        rows.append((cells[0], re.findall(r"`src/(\w+)`", cells[1]), cells[-1]))
    folders = {folder for _, names, _ in rows for folder in names}
    below = {}
    platforms = set()
    main_reaches_platform = set()
    for floor, names, allowed in rows:
        reached = set(re.findall(r"`(\w+)`", allowed))
        if reached - folders:
            raise SystemExit("docs/ARCHITECTURE.md: the floor table names %s, no folder of the table"
                             % ", ".join(sorted(reached - folders)))
        for folder in names:
            below[folder] = reached
            if floor == "platform":
                platforms.add(folder)
            if "also the platform" in allowed:
                main_reaches_platform.add(folder)
    return below, platforms, main_reaches_platform


BELOW, PLATFORMS, MAIN_REACHES_PLATFORM = floor_table()


def sources(top, suffixes):
    for folder, dirs, files in os.walk(top):
        dirs[:] = [d for d in dirs if not d.startswith(("build", "."))]
        for name in sorted(files):
            if name.endswith(suffixes):
                yield os.path.join(folder, name)


def floor_links():
    """Each folder's library links only the libraries of the floors it may include: a link
    upwards would let an upward include compile."""
    library = {}
    links = {}
    for folder in BELOW:
        path = os.path.join(SRC, folder, "CMakeLists.txt")
        if not os.path.exists(path):
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read()
        for name in re.findall(r"add_library\(\s*(\w+)", text):
            library.setdefault(name, set()).add(folder)
        links[folder] = " ".join(re.findall(r"target_link_libraries\(([^)]*)\)", text)).split()
    problems = []
    for folder, names in sorted(links.items()):
        for name in names:
            reached = library.get(name, set())
            if reached and folder not in reached and not reached & BELOW[folder]:
                problems.append("src/%s/CMakeLists.txt: links %s, the library of %s, a floor it may not reach"
                                % (folder, name, " and ".join(sorted(reached))))
    return problems


def main():
    problems = []
    graph = {}
    for path in sources(SRC, (".h", ".cpp")):
        relative = os.path.relpath(path, SRC)
        folder = relative.split(os.sep)[0]
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if DOUBLE_CLASS.search(text):
            problems.append("%s: a test double class belongs in tests/support" % relative)
        graph[relative] = []
        for kind, name in INCLUDE.findall(text):
            if kind == "<":
                if PLATFORM_HEADER.search(name) and folder not in PLATFORMS:
                    problems.append("%s: platform header <%s> outside src/posix and src/windows" % (relative, name))
                continue
            target = name.split("/")[0]
            if target not in BELOW:
                continue
            allowed = BELOW.get(folder, set()) | {folder}
            if relative.endswith("_main.cpp") and folder in MAIN_REACHES_PLATFORM:
                allowed |= PLATFORMS
            if target not in allowed:
                problems.append("%s: includes %s, a floor it may not reach" % (relative, name))
            graph[relative].append(os.path.normpath(name))
    problems += floor_links()
    for folder in sorted(os.listdir(SRC)):
        if os.path.exists(os.path.join(SRC, folder, "CMakeLists.txt")) and folder not in BELOW:
            problems.append("src/%s: a floor docs/ARCHITECTURE.md's floor table does not name" % folder)
    for path in sources(ROOT, ("CMakeLists.txt", ".cmake")):
        with open(path, encoding="utf-8") as f:
            if re.search(r"file\s*\(\s*GLOB", f.read(), re.I):
                problems.append("%s: sources are listed by name, not by GLOB" % os.path.relpath(path, ROOT))

    # Include loops: a depth-first walk that meets a file still on its path.
    state = {}

    def visit(node, path):
        state[node] = "open"
        for target in graph.get(node, []):
            if state.get(target) == "open":
                problems.append("include loop: " + " -> ".join(path[path.index(target):] + [target]))
            elif target not in state:
                visit(target, path + [target])
        state[node] = "done"

    for node in sorted(graph):
        if node not in state:
            visit(node, [node])

    for problem in problems:
        print(problem)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
