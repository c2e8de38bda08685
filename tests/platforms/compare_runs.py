#!/usr/bin/env python3
"""The programs of another build (Windows under wine, another CPU under qemu) beside the native ones.

Usage: compare_runs.py NATIVE_BUILD_DIR OTHER_BUILD_DIR [--emulator PROGRAM...] [--suffix .exe]
                       [--quick] [--only NAME...]

On catalogues made by the native zymbledat, each case runs the same command line with the same
standard input through both builds, in two copies of one folder, and compares the exit status,
standard output and standard error (a CR LF read as LF) and the bytes of every file after each
run. Exit status 0 when all cases agree, 1 when one does not, 77 when the other build cannot run.
"""

import argparse
import fcntl
import os
import pty
import select
import shutil
import subprocess
import sys
import struct
import tempfile
import termios
import time

SOURCE_DIR = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
EXAMPLE = os.path.join(SOURCE_DIR, "examples", "zymbles.txt")
DEADLINE = 60
ACCESS_MESSAGE = (
    b"Unable to access ZYMBLE.DAT make sure it is in the same directory as\n"
    b"ZYMBLES.EXE and it is located in the current directory.  An example:\n"
    b"    cd <directory that contains ZYMBLES>\n"
    b"    ZYMBLES\n")


class Builds:
    def __init__(self, native, other, emulator, suffix):
        self.native = native
        self.other = other
        self.emulator = emulator
        self.suffix = suffix

    def command(self, which, program, arguments):
        if which == "native":
            return [os.path.join(self.native, program)] + arguments
        return self.emulator + [os.path.join(self.other, program + self.suffix)] + arguments


def environment():
    env = dict(os.environ)
    env["TZ"] = "UTC"
    env["WINEDEBUG"] = "-all"
    return env


def run(command, folder, stdin=b"", stdout=None):
    """stdout: "full" for /dev/full, "closed" for a pipe whose reader is gone (SIGPIPE ignored, as a
    program started from Python has it); else a pipe read whole."""
    if stdout is None:
        result = subprocess.run(command, cwd=folder, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                env=environment(), timeout=DEADLINE)
        return result.returncode, result.stdout, result.stderr
    if stdout == "full":
        target = os.open("/dev/full", os.O_WRONLY)
    else:
        reader, target = os.pipe()
        os.close(reader)
    try:
        result = subprocess.run(command, cwd=folder, input=stdin, stdout=target, stderr=subprocess.PIPE,
                                env=environment(), timeout=DEADLINE, restore_signals=False)
    finally:
        os.close(target)
    return result.returncode, b"", result.stderr


def lf(text):
    return text.replace(b"\r\n", b"\n")


def placeless(text, folder):
    """The error text with the run's own folder, as either system names it, put as <folder>.

    The line after a fixed message names the catalogue by its absolute path and gives the
    system's own reason, which differ between the two copies and the two systems: the path is
    compared without the folder, and the reason is left out.
    """
    real = os.path.realpath(folder)
    for form in (real, "Z:" + real.replace("/", "\\")):
        text = text.replace((form + "\\").encode(), b"<folder>/").replace(form.encode(), b"<folder>")
    lines = text.split(b"\n")
    for i, line in enumerate(lines):
        if line.startswith(b"zymbles: <folder>") and b": " in line[len(b"zymbles: "):]:
            lines[i] = line[:line.index(b": ", len(b"zymbles: ")) + 1]
    return b"\n".join(lines)


def folder_bytes(folder):
    files = {}
    for name in sorted(os.listdir(folder)):
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            with open(path, "rb") as f:
                files[name] = f.read()
    return files


def rounded_second():
    # The programs round the time of day to whole seconds from the hundredths.
    return int(time.time() + 0.5)


class Comparison:
    def __init__(self, builds):
        self.builds = builds
        self.passed = 0
        self.failed = 0
        self.work = tempfile.mkdtemp(prefix="zymbles-compare-")
        self.native_dir = os.path.join(self.work, "native")
        self.other_dir = os.path.join(self.work, "other")

    def close(self):
        shutil.rmtree(self.work, ignore_errors=True)

    def check(self, what, ok, detail=""):
        if ok:
            self.passed += 1
        else:
            self.failed += 1
            print("FAILED: %s\n%s" % (what, detail))

    def fresh_folders(self, files):
        for folder in (self.native_dir, self.other_dir):
            shutil.rmtree(folder, ignore_errors=True)
            os.makedirs(folder)
            for name, data in files.items():
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(data)

    def native(self, program, arguments, folder=None, stdin=b""):
        return run(self.builds.command("native", program, arguments), folder or self.native_dir, stdin)

    def both(self, what, program, arguments, stdin=b"", timed=False, other_arguments=None, stdout=None,
             other_err=lambda err: err):
        """Runs the command in both folders; compares the outcome and the files afterwards.

        other_arguments: the other build's own form of the arguments (a Windows name for the same
        file); other_err: what the other's standard error is compared as, once it was checked."""
        for attempt in range(8):
            before_native = folder_bytes(self.native_dir)
            before_other = folder_bytes(self.other_dir)
            start = rounded_second()
            other_words = other_arguments(self.other_dir) if other_arguments else arguments
            other = run(self.builds.command("other", program, other_words), self.other_dir, stdin, stdout)
            native = run(self.builds.command("native", program, arguments), self.native_dir, stdin, stdout)
            # A run that draws from the clock is compared only when both ran in the same second.
            if not timed or rounded_second() == start:
                break
            self.fresh_folders(before_native)
            for name, data in before_other.items():
                with open(os.path.join(self.other_dir, name), "wb") as f:
                    f.write(data)
        self.check(what + ": status", native[0] == other[0], "native %r, other %r" % (native[0], other[0]))
        self.check(what + ": standard output", native[1] == lf(other[1]),
                   "native %r\nother  %r" % (native[1], other[1]))
        native_err = placeless(native[2], self.native_dir)
        other_err = placeless(other_err(lf(other[2])), self.other_dir)
        self.check(what + ": standard error", native_err == other_err,
                   "native %r\nother  %r" % (native[2], other[2]))
        native_files = folder_bytes(self.native_dir)
        other_files = folder_bytes(self.other_dir)
        self.check(what + ": files", native_files == other_files,
                   "names native %s, other %s; differing: %s" % (
                       sorted(native_files), sorted(other_files),
                       [n for n in native_files if native_files.get(n) != other_files.get(n)]))
        return native, other


def demo_catalogue(comparison, method=None, entry=None):
    folder = tempfile.mkdtemp(dir=comparison.work)
    comparison.native("zymbledat", ["build", "-o", "zymble.dat", EXAMPLE], folder)
    arguments = ["state", "zymble.dat"]
    if method:
        arguments += ["--method", method]
    if entry:
        arguments += ["--entry", str(entry)]
    comparison.native("zymbledat", arguments, folder)
    with open(os.path.join(folder, "zymble.dat"), "rb") as f:
        data = f.read()
    shutil.rmtree(folder)
    return data


def case_normal_runs(c, quick):
    for method in ("incrementing", "decrementing", "random"):
        c.fresh_folders({"zymble.dat": demo_catalogue(c, method, 2)})
        for turn in range(2 if quick else 4):
            c.both("%s run %d" % (method, turn + 1), "zymbles", [], timed=method == "random")
    c.fresh_folders({"ZYMBLE.DAT": demo_catalogue(c, "incrementing", 5)})
    c.both("a catalogue named in capitals", "zymbles", ["/p0"], stdin=b"")


def case_menu(c, quick):
    # The menu draws only on a terminal: with its screen piped it is refused alike, at once.
    c.fresh_folders({"zymble.dat": demo_catalogue(c, "incrementing", 3)})
    native = c.both("piped menu, refused", "zymbles", ["/S"], stdin=b"z4")[0]
    c.check("piped menu: status 1 and one line", native[0] == 1 and native[2].count(b"\n") == 1, repr(native))


def case_errors(c, quick):
    c.fresh_folders({})
    native = c.both("no catalogue", "zymbles", [])[0]
    c.check("no catalogue: status 1", native[0] == 1, repr(native[0]))
    c.check("no catalogue: the access message and the folder",
            placeless(native[2], c.native_dir) ==
            ACCESS_MESSAGE + b'zymbles: no zymble.dat in <folder>; make one with "zymbledat build SOURCE"\n',
            repr(native[2]))
    c.fresh_folders({"zymble.dat": b""})
    c.both("an empty catalogue", "zymbles", [])
    c.fresh_folders({"zymble.dat": demo_catalogue(c)[:200]})
    c.both("a catalogue cut short", "zymbles", [])
    c.fresh_folders({})
    c.both("zymbledat list, no catalogue", "zymbledat", ["list"])
    c.both("zymbledat list, a missing file", "zymbledat", ["list", "missing.dat"])
    c.both("zymbledat, no command", "zymbledat", [])
    if not quick:
        os.makedirs(os.path.join(c.native_dir, "zymble.dat"))
        os.makedirs(os.path.join(c.other_dir, "zymble.dat"))
        c.both("a folder named zymble.dat", "zymbles", [])


def case_tool(c, quick):
    with open(EXAMPLE, "rb") as f:
        source = f.read()
    c.fresh_folders({"zymbles.txt": source})
    c.both("zymbledat build", "zymbledat", ["build", "zymbles.txt"])
    c.check("zymbledat build: the demo catalogue's bytes",
            folder_bytes(c.other_dir).get("zymble.dat") == demo_catalogue(c), "")
    c.both("zymbledat list", "zymbledat", ["list"])
    c.both("zymbledat state", "zymbledat", ["state", "--entry", "7", "--method", "decrementing"])
    c.both("zymbledat check", "zymbledat", ["check", "zymble.dat"])
    c.both("zymbledat build over an existing catalogue", "zymbledat", ["build", "-o", "zymble.dat", "zymbles.txt"])
    c.both("zymbledat build from standard input", "zymbledat", ["build", "-o", "piped.dat", "-"], stdin=source)
    c.both("zymbledat build, a UTF-8 name", "zymbledat", ["build", "-o", "caf\u00e9.dat", "zymbles.txt"])
    c.both("zymbledat list, a UTF-8 name", "zymbledat", ["list", "caf\u00e9.dat"])
    c.both("zymbledat list, a missing UTF-8 name", "zymbledat", ["list", "ni\u00e9.dat"])
    if not quick:
        c.both("zymbledat build, a line too long", "zymbledat", ["build", "-o", "long.dat", "-"],
               stdin=b"Stem\t" + b"x" * 80 + b"\n")
        c.both("zymbledat --help", "zymbledat", ["--help"])


class MenuOnTerminal:
    """zymbles /S with a pseudo-terminal of 80 x 25 for its keys and its screen, as the menu
    needs; the cursor-position question a Windows console asks is answered as a terminal would."""

    def __init__(self, command, folder):
        self.master, terminal = pty.openpty()
        fcntl.ioctl(terminal, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        env = environment()
        env["TERM"] = "xterm"
        self.process = subprocess.Popen(command, cwd=folder, stdin=terminal, stdout=terminal, stderr=subprocess.PIPE,
                                        env=env, start_new_session=True)
        os.close(terminal)
        self.seen = b""
        self.answered = 0

    def read_until(self, marker, deadline):
        """Reads the screen until marker has appeared on it; False when it never did."""
        while marker not in self.seen:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.master], [], [], left)[0]:
                return False
            try:
                chunk = os.read(self.master, 4096)
            except OSError:  # every end of the terminal closed
                return False
            if not chunk:
                return False
            self.seen += chunk
            while self.seen.count(b"\x1b[6n") > self.answered:
                os.write(self.master, b"\x1b[1;1R")
                self.answered += 1
        return True

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        os.close(self.master)


def case_replaced_while_open(c, quick):
    """A run shows its menu; a build over the catalogue and a normal run complete beside it, and
    then the menu leaves without saving. Each step starts when the one before has been seen."""
    if quick:
        return
    results = {}
    with open(EXAMPLE, "rb") as f:
        source = f.read()
    for which, folder in (("native", c.native_dir), ("other", c.other_dir)):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        with open(os.path.join(folder, "zymble.dat"), "wb") as f:
            f.write(demo_catalogue(c, "incrementing", 4))
        with open(os.path.join(folder, "zymbles.txt"), "wb") as f:
            f.write(source)
        command = lambda program, arguments: c.builds.command(which, program, arguments)
        menu = MenuOnTerminal(command("zymbles", ["/S"]), folder)
        try:
            # The menu's last line of its first screen: the catalogue has been read.
            deadline = time.monotonic() + DEADLINE
            if not menu.read_until(b"which is:", deadline):
                c.check("menu, build and run in turn: %s" % which, False, "no menu: %r" % menu.seen[-200:])
                return
            build = run(command("zymbledat", ["build", "zymbles.txt"]), folder)
            beside = run(command("zymbles", []), folder)
            os.write(menu.master, b"5")
            aborted = menu.read_until(b"Aborted.", deadline)
            status = menu.process.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired as timeout:
            c.check("menu, build and run in turn: %s" % which, False, "past the deadline: %s" % timeout)
            return
        finally:
            menu.close()
        # A Windows console redraws the screen its own way: the screens are compared in the
        # terminal tests, here only what the menu and the runs beside it did.
        results[which] = (status, aborted, menu.process.stderr.read(), build[0], build[2], beside[0], lf(beside[1]),
                          beside[2], folder_bytes(folder))
    c.check("menu, build and run in turn: the same outcome", results["native"] == results["other"],
            "native %r\nother  %r" % (results["native"][:8], results["other"][:8]))


def is_valid_utf8(text):
    try:
        text.decode("utf-8")
        return True
    except UnicodeDecodeError:
        return False


def case_streams(c, quick):
    """Standard output full or its reader gone: the stream is named (or, for a reader gone,
    nothing is said), never the catalogue, and the catalogue is saved or left alike."""
    for stdout in ("full", "closed"):
        for program, arguments in (("zymbles", []), ("zymbledat", ["list"]), ("zymbles", ["--help"])):
            c.fresh_folders({"zymble.dat": demo_catalogue(c, "incrementing", 3)})
            native = c.both("standard output %s: %s %s" % (stdout, program, " ".join(arguments)), program, arguments,
                            stdout=stdout)[0]
            c.check("standard output %s: %s: status 1, nothing of the catalogue" % (stdout, program),
                    native[0] == 1 and b"ZYMBLE.DAT" not in native[2], repr(native))


def case_long_path(c, quick):
    """A folder path longer than a message holds, of two-byte letters: cut at a whole character."""
    deep = os.path.join(*(["\u00e9\u00e9\u00e9\u00e9\u00e9"] * 45))
    for folder in (c.native_dir, c.other_dir):
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(os.path.join(folder, deep))
    # Named, not entered: wine starts no program in a folder whose name passes MAX_PATH.
    native, other = c.both("a long path of accented folders", "zymbles", [deep],
                           other_err=lambda err: err.replace(b"\\", b"/"))
    for which, result in (("native", native), ("other", other)):
        c.check("a long path of accented folders: %s: valid UTF-8, cut and marked" % which,
                is_valid_utf8(result[2]) and b"no zymble.dat in ..." in result[2], repr(result[2][-200:]))


def case_read_only(c, quick):
    """zymbledat build over a read-only catalogue: replaced, still read-only."""
    with open(EXAMPLE, "rb") as f:
        source = f.read()
    c.fresh_folders({"zymble.dat": demo_catalogue(c, "incrementing", 3), "small.txt": source[:600]})
    for folder in (c.native_dir, c.other_dir):
        os.chmod(os.path.join(folder, "zymble.dat"), 0o444)
    c.both("zymbledat build over a read-only catalogue", "zymbledat", ["build", "-o", "zymble.dat", "small.txt"])
    modes = [os.stat(os.path.join(folder, "zymble.dat")).st_mode & 0o777 for folder in (c.native_dir, c.other_dir)]
    c.check("zymbledat build over a read-only catalogue: still read-only", modes == [0o444, 0o444], repr(modes))
    c.both("zymbles on the rebuilt catalogue", "zymbles", [])


def windows_name(folder, name=""):
    return "Z:" + os.path.realpath(os.path.join(folder, name)).replace("/", "\\")


def kept_prefix(prefix):
    """The other's standard error compared without a leading prefix that each of its lines must keep."""
    def without(err):
        if not all(prefix in line for line in err.split(b"\n") if line.startswith(b"zymbles: ")):
            return b"the prefix was lost: " + err
        return err.replace(prefix, b"")
    return without


def case_windows_names(c, quick):
    """Windows' own forms of names, each beside the POSIX name of the same file."""
    if c.builds.suffix != ".exe":
        return
    c.fresh_folders({"zymble.dat": demo_catalogue(c, "incrementing", 3)})
    c.both("a drive letter alone: that drive's current folder", "zymbles", ["."], other_arguments=lambda folder: ["Z:"])
    c.both("a name relative to the drive's current folder", "zymbles", ["zymble.dat"],
           other_arguments=lambda folder: ["Z:zymble.dat"])
    with open(EXAMPLE, "rb") as f:
        c.fresh_folders({"zymbles.txt": f.read()})
    c.both("zymbledat build, names relative to the drive's current folder", "zymbledat",
           ["build", "-o", "zymble.dat", "zymbles.txt"],
           other_arguments=lambda folder: ["build", "-o", "Z:zymble.dat", "Z:zymbles.txt"])
    c.both("zymbledat list, a name relative to the drive's current folder", "zymbledat", ["list", "zymble.dat"],
           other_arguments=lambda folder: ["list", "Z:zymble.dat"])
    c.fresh_folders({"zymble.dat": demo_catalogue(c, "incrementing", 3)})
    os.makedirs(os.path.join(c.native_dir, "sub"))
    os.makedirs(os.path.join(c.other_dir, "sub"))
    for prefix in ("\\\\?\\", "\\\\.\\"):
        c.both("a %s name" % prefix, "zymbles", [os.path.join(c.native_dir, "zymble.dat")],
               other_arguments=lambda folder: [prefix + windows_name(folder, "zymble.dat")])
        for name in ("missing.dat", "sub"):
            c.both("a %s name, %s" % (prefix, name), "zymbles", [os.path.join(c.native_dir, name)],
                   other_arguments=lambda folder: [prefix + windows_name(folder, name)],
                   other_err=kept_prefix(prefix.encode()))
    # Device names: no catalogue, a mistake of the command line (status 2); files untouched.
    for name in ("CON", "NUL", "nul.dat", "Com1.txt", "sub\\aux.dat"):
        for program, arguments in (("zymbles", [name]), ("zymbledat", ["list", name])):
            result = run(c.builds.command("other", program, arguments), c.other_dir)
            expected = ("%s: %s: not a catalogue: a device\n" % (program, name)).encode()
            c.check("the device name %s: %s" % (name, program), result[0] == 2 and lf(result[2]) == expected,
                    repr(result))


CASES = [("normal", case_normal_runs), ("menu", case_menu), ("errors", case_errors), ("tool", case_tool),
         ("waiting", case_replaced_while_open), ("streams", case_streams), ("long", case_long_path),
         ("read-only", case_read_only), ("windows", case_windows_names)]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("native")
    parser.add_argument("other")
    parser.add_argument("--emulator", nargs="*", default=[])
    parser.add_argument("--suffix", default="")
    parser.add_argument("--quick", action="store_true", help="fewer runs of each kind")
    parser.add_argument("--only", nargs="*", default=[])
    options = parser.parse_args()
    builds = Builds(os.path.abspath(options.native), os.path.abspath(options.other), options.emulator, options.suffix)
    return compare(builds, options)


def compare(builds, options):
    probe = builds.command("other", "zymbledat", ["--version"])
    try:
        # With its streams away from any pipe: a wine server that this first run starts stays on
        # for the next runs, and would keep their output open for seconds had it their pipes.
        if subprocess.run(probe, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                          env=environment(), timeout=DEADLINE).returncode != 0:
            raise OSError("exit status not 0")
    except (OSError, subprocess.SubprocessError) as error:
        print("skipped: %s cannot run here (%s)" % (" ".join(probe), error))
        return 77
    comparison = Comparison(builds)
    # A wine server ends soon after its last program, and the next run's server would then hold
    # that run's pipes open for seconds: one program of the other build waits all along, reading
    # a standard input that stays open until the end.
    keeper = subprocess.Popen(builds.command("other", "zymbledat", ["build", "-o", "kept.dat", "-"]),
                              cwd=comparison.work, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL, env=environment())
    try:
        for name, case in CASES:
            if not options.only or name in options.only:
                case(comparison, options.quick)
    finally:
        keeper.communicate(b"", timeout=DEADLINE)
        comparison.close()
    print("compare_runs %s: %d passed, %d failed" % (os.path.basename(builds.other), comparison.passed,
                                                     comparison.failed))
    return 1 if comparison.failed else 0


if __name__ == "__main__":
    sys.exit(main())
