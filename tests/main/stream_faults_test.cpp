// zymbles end to end when a standard stream fails, when its terminal cannot be given back, and
// when a signal ends it inside a script; zymbledat build ended by a deferred Ctrl-C.
#include <fcntl.h>
#include <signal.h>
#include <termios.h>
#include <stdlib.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogue_format.h"
#include "support/catalogue_images.h"
#include "support/run_program.h"
#include "support/system_reason.h"

namespace zymbles {
namespace {

using testing::CatalogueImage;
using testing::Child;
using testing::Collect;
using testing::Launch;
using testing::NumberedEntries;
using testing::Outcome;
using testing::Output;
using testing::Reap;
using testing::Start;
using testing::SystemReason;
using testing::TempFolder;
using Clock = testing::SteadyClock;
using testing::kDeadline;

std::string Image() { return CatalogueImage(1, kIncrementing, NumberedEntries(3)); }

const std::string kMenuShown = "Current Zymble # is  1  which is:";

// Runs zymbles through sh, so that a redirection can give it a stream the launcher has no
// name for; "$0" is zymbles.
Launch Through(const std::string& script, const std::vector<std::string>& arguments = {}) {
  Launch launch;
  launch.program = "/bin/sh";
  launch.arguments = {"-c", script + " \"$@\"", ZYMBLES_BIN};
  launch.arguments.insert(launch.arguments.end(), arguments.begin(), arguments.end());
  return launch;
}

// A pseudo-terminal: the test keeps the controlling side (not inherited by the program), the
// program gets the terminal side by its number.
struct PseudoTerminal {
  int master = -1;
  int terminal = -1;
  PseudoTerminal() {
    master = posix_openpt(O_RDWR | O_NOCTTY);
    if (master < 0 || fcntl(master, F_SETFD, FD_CLOEXEC) != 0 || grantpt(master) != 0 || unlockpt(master) != 0) return;
    terminal = open(ptsname(master), O_RDWR | O_NOCTTY);
  }
  ~PseudoTerminal() {
    CloseMaster();
    if (terminal >= 0) close(terminal);
  }
  void CloseMaster() {
    if (master >= 0) close(master);
    master = -1;
  }
  std::string Number() const { return std::to_string(terminal); }
};

struct StreamCase {
  const char* what;
  std::vector<std::string> arguments;
  Output output;
  const char* redirection;  // given to sh; "TERMINAL" stands for the hung-up terminal's number
  bool closeInput;
  std::string header;   // the first 6 bytes of the catalogue after the run
  bool menuShown;
  std::string err;
};

const StreamCase kStreamCases[] = {
    {"menu, input a folder", {"/S"}, Output::kPipe, "< .", false, "00 1 0", true,
     "zymbles: cannot read standard input: " + SystemReason(EISDIR) + "\n"},
    {"menu, input closed", {"/S"}, Output::kPipe, "", true, "00 1 0", true,
     "zymbles: cannot read standard input: " + SystemReason(EBADF) + "\n"},
    // The entry was shown, so the position moved on before the pause.
    {"pause, input a folder", {"/P5"}, Output::kPipe, "< .", false, "00 2 0", false,
     "zymbles: cannot read standard input: " + SystemReason(EISDIR) + "\n"},
    {"output closed", {}, Output::kClosed, "", false, "00 1 0", false,
     "zymbles: cannot write to standard output: " + SystemReason(EBADF) + "\n"},
    {"output a hung-up terminal", {}, Output::kPipe, ">&TERMINAL", false, "00 1 0", false,
     "zymbles: cannot write to standard output: " + SystemReason(EIO) + "\n"},
    {"menu, output a hung-up terminal", {"/S"}, Output::kPipe, ">&TERMINAL", false, "00 1 0", false,
     "zymbles: cannot write to standard output: " + SystemReason(EIO) + "\n"},
    // A reader that went away, with SIGPIPE ignored: no word, as the signal would have it.
    {"reader gone, SIGPIPE ignored", {}, Output::kBrokenPipe, "", false, "00 1 0", false, ""},
};

Outcome RunStreamCase(const StreamCase& c, const TempFolder& folder) {
  PseudoTerminal pty;
  pty.CloseMaster();  // the terminal side now fails every write with EIO
  std::string redirection = c.redirection;
  if (const std::size_t at = redirection.find("TERMINAL"); at != std::string::npos) {
    redirection.replace(at, 8, pty.Number());
  }
  const bool sigpipeIgnored = c.output == Output::kBrokenPipe;
  Launch launch = Through(std::string(sigpipeIgnored ? "trap '' PIPE; " : "") + "exec \"$0\" " + redirection,
                          c.arguments);
  launch.input = "z";  // a key that changes the state, were it read
  launch.output = c.output;
  launch.closeInput = c.closeInput;
  return testing::Run(folder.Path(), launch);
}

TEST(StreamFaults, AFailedStandardStreamEndsWithStatusOneAndSavesNothing) {
  for (const StreamCase& c : kStreamCases) {
    TempFolder folder;
    folder.Write("zymble.dat", Image());
    const Outcome outcome = RunStreamCase(c, folder);
    EXPECT_FALSE(outcome.timedOut) << c.what;
    EXPECT_TRUE(outcome.exited) << c.what;
    EXPECT_EQ(outcome.code, 1) << c.what;
    EXPECT_EQ(outcome.out.find(kMenuShown) != std::string::npos, c.menuShown) << c.what << ": " << outcome.out;
    EXPECT_EQ(outcome.out.find("Aborted."), std::string::npos) << c.what << ": no key is made up";
    EXPECT_EQ(outcome.out.find("Changes have been saved."), std::string::npos) << c.what;
    const std::string after = folder.Read("zymble.dat");
    EXPECT_EQ(after.substr(0, 6), c.header) << c.what;
    EXPECT_EQ(after.substr(6), Image().substr(6)) << c.what;
  }
}

TEST(StreamFaults, AFailedStandardStreamIsNamedNotBlamedOnTheCatalogue) {
  for (const StreamCase& c : kStreamCases) {
    TempFolder folder;
    folder.Write("zymble.dat", Image());
    EXPECT_EQ(RunStreamCase(c, folder).err, c.err) << c.what;
  }
}

TEST(StreamFaults, ATerminalThatCannotBeGivenBackIsToldWithTheRemedy) {
  TempFolder folder;
  folder.Write("zymble.dat", Image());
  PseudoTerminal pty;
  ASSERT_GE(pty.terminal, 0);
  // The keys come from the terminal, the screen goes to the pipe.
  Child child = Start(folder.Path(), Through("exec \"$0\" <&" + pty.Number(), {"/S"}));
  Outcome outcome;
  const auto deadline = Clock::now() + kDeadline;
  ASSERT_TRUE(Collect(child, outcome, kMenuShown, deadline)) << outcome.out << outcome.err;
  // The menu draws before it sets the key mode: wait for that mode.
  struct termios modes {};
  while (tcgetattr(pty.terminal, &modes) == 0 && (modes.c_lflag & ICANON) != 0 && Clock::now() < deadline) {
    usleep(5000);
  }
  ASSERT_EQ(modes.c_lflag & ICANON, 0u) << "the key mode was never set";
  // Hung up: its reads end, and its settings can no longer be set.
  pty.CloseMaster();
  Reap(child, outcome, deadline);
  EXPECT_FALSE(outcome.timedOut);
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.code, 1);
  EXPECT_NE(outcome.out.find("Aborted."), std::string::npos) << outcome.out;
  EXPECT_EQ(outcome.err,
            "zymbles: could not restore the terminal's settings: " + SystemReason(EIO) + "; run \"stty sane\"\n");
  EXPECT_EQ(folder.Read("zymble.dat"), Image());
}

TEST(StreamFaults, AScriptStopsWhenCtrlCEndsTheMenu) {
  if (access("/usr/bin/setsid", X_OK) != 0 && access("/bin/setsid", X_OK) != 0) {
    GTEST_SKIP() << "setsid is needed to send Ctrl-C to the script's process group, as a terminal does";
  }
  TempFolder folder;
  folder.Write("zymble.dat", Image());
  // Its own process group, as a shell gives a job: Ctrl-C reaches the script and zymbles.
  Launch launch;
  launch.program = "/bin/sh";
  launch.arguments = {"-c", "exec setsid bash -c '\"$0\" /S; echo carried on' \"$0\"", ZYMBLES_BIN};
  launch.input = "z";
  launch.keepInputOpen = true;
  Child child = Start(folder.Path(), launch);
  Outcome outcome;
  const auto deadline = Clock::now() + kDeadline;
  ASSERT_TRUE(Collect(child, outcome, "Current Zymble # is  2  which is:", deadline)) << outcome.out;
  ASSERT_EQ(kill(-child.pid, SIGINT), 0);
  Reap(child, outcome, deadline);
  EXPECT_FALSE(outcome.timedOut);
  EXPECT_FALSE(outcome.exited) << "status " << outcome.code;
  EXPECT_EQ(outcome.code, SIGINT) << "bash ends by the signal its job ended by";
  EXPECT_EQ(outcome.out.find("carried on"), std::string::npos);
  EXPECT_NE(outcome.out.find("Aborted."), std::string::npos);
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(folder.Read("zymble.dat"), Image());
}

TEST(StreamFaults, CtrlCHeldBackWhileTheBuildReplacesTheFileEndsItByTheSignalAfterwards) {
  const std::string strace = "/usr/bin/strace";
  Launch probe;
  probe.program = strace;
  probe.arguments = {"-o", "/dev/null", "/bin/true"};
  TempFolder folder;
  if (access(strace.c_str(), X_OK) != 0 || testing::Run(folder.Path(), probe).Status() != 0) {
    GTEST_SKIP() << "strace cannot trace here; it puts the Ctrl-C inside the replacement";
  }
  const std::string source = std::string(ZYMBLES_SOURCE_DIR) + "/examples/zymbles.txt";
  Launch build;
  build.program = ZYMBLEDAT_BIN;
  build.arguments = {"build", "-o", "zymble.dat", source};
  ASSERT_EQ(testing::Run(folder.Path(), build).Status(), 0);
  const std::string whole = folder.Read("zymble.dat");
  // SIGINT comes while the new file is synced, between its writing and the rename: at
  // fdatasync or fsync, whichever this build syncs with (musl's headers do not promise
  // fdatasync by _POSIX_SYNCHRONIZED_IO, so the program calls fsync there).
  Launch interrupted = build;
  interrupted.program = strace;
  interrupted.arguments = {"-o", "/dev/null", "-e", "inject=fdatasync,fsync:signal=SIGINT", ZYMBLEDAT_BIN};
  interrupted.arguments.insert(interrupted.arguments.end(), build.arguments.begin(), build.arguments.end());
  const Outcome outcome = testing::Run(folder.Path(), interrupted);
  EXPECT_FALSE(outcome.timedOut);
  // strace ends as the program it ran ended: by the signal.
  EXPECT_FALSE(outcome.exited) << "status " << outcome.code << ": " << outcome.err;
  EXPECT_EQ(outcome.code, SIGINT);
  EXPECT_EQ(folder.Read("zymble.dat"), whole);
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder.Path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"zymble.dat"}) << "no temporary file is left";
}

}  // namespace
}  // namespace zymbles
