// zymbles end to end when things go wrong: odd catalogue files, a read-only file, closed or
// unwritable standard streams, many runs at once, the lock beside an open menu, and signals while the menu waits.
#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <iostream>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogue/catalogue_format.h"
#include "errors/expected_messages.h"
#include "errors/run_error.h"
#include "support/catalogue_images.h"
#include "support/run_program.h"
#include "support/system_reason.h"

namespace zymbles {
namespace {

namespace fs = std::filesystem;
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

Outcome RunZymbles(const std::string& folder, const Launch& launch) { return testing::Run(folder, launch); }

std::string Image() { return CatalogueImage(1, kIncrementing, NumberedEntries(3)); }

std::string Shown(int n) {
  return "\n<-= Stem" + std::to_string(n) + "ZYMBLE =->" + std::string(15, ' ') + "\n" +
         FixedField("Entry number " + std::to_string(n), kTextLength) + "\n";
}

const std::string kAccessMessage = expected::kNoAccess;

// The folder as the run's own current folder names it, links resolved.
std::string Canonical(const TempFolder& folder) { return fs::canonical(folder.Path()).string(); }

TEST(Faults, CatalogueThatIsNoRegularFileGivesTheAccessMessageAtOnce) {
  const struct {
    const char* what;
    std::function<void(const TempFolder&)> make;
    const char* name;  // the name the reason line gives, with the system's reason
    std::string reason;
  } cases[] = {
      {"folder", [](const TempFolder& f) { fs::create_directory(f.File("zymble.dat")); }, "zymble.dat",
       SystemReason(EISDIR)},
      {"FIFO", [](const TempFolder& f) { ASSERT_EQ(mkfifo(f.File("zymble.dat").c_str(), 0644), 0); }, "zymble.dat",
       "Not a regular file"},
      {"dangling link", [](const TempFolder& f) { fs::create_symlink(f.File("gone.dat"), f.File("zymble.dat")); },
       "zymble.dat", SystemReason(ENOENT)},
      {"link to a device", [](const TempFolder& f) { fs::create_symlink("/dev/zero", f.File("zymble.dat")); },
       "zymble.dat", "Not a regular file"},
      {"link to a folder",
       [](const TempFolder& f) {
         fs::create_directory(f.File("sub"));
         fs::create_symlink(f.File("sub"), f.File("ZYMBLE.DAT"));
       },
       "ZYMBLE.DAT", SystemReason(EISDIR)},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    c.make(folder);
    const auto before = fs::status(folder.File("zymble.dat")).type();
    // Standard input stays open, so a run that waited for anything would time out.
    Launch launch;
    launch.keepInputOpen = true;
    const Outcome outcome = RunZymbles(folder.Path(), launch);
    EXPECT_FALSE(outcome.timedOut) << c.what;
    EXPECT_TRUE(outcome.exited) << c.what;
    EXPECT_EQ(outcome.code, 1) << c.what;
    EXPECT_EQ(outcome.out, "") << c.what;
    EXPECT_EQ(outcome.err, kAccessMessage + expected::ReasonLine(Canonical(folder) + "/" + c.name, c.reason)) << c.what;
    EXPECT_EQ(fs::status(folder.File("zymble.dat")).type(), before) << c.what;
    EXPECT_FALSE(fs::exists(folder.File("gone.dat"))) << c.what << ": nothing is created";
  }
}

TEST(Faults, LinkToACatalogueElsewhereIsFollowedAndTheTargetUpdated) {
  TempFolder folder, elsewhere;
  elsewhere.Write("mine.dat", Image());
  fs::create_symlink(elsewhere.File("mine.dat"), folder.File("zymble.dat"));
  for (int n = 1; n <= 2; ++n) {
    const Outcome outcome = RunZymbles(folder.Path(), {});
    EXPECT_EQ(outcome.code, 0);
    EXPECT_EQ(outcome.out, Shown(n));
    EXPECT_EQ(elsewhere.Read("mine.dat").substr(0, 6), "00 " + std::to_string(n + 1) + " 0");
  }
  EXPECT_TRUE(fs::is_symlink(folder.File("zymble.dat")));
  EXPECT_EQ(elsewhere.Read("mine.dat").substr(kRecordLength), Image().substr(kRecordLength));
}

TEST(Faults, CatalogueRemovedOrCutShortBetweenTwoRuns) {
  const std::string image = CatalogueImage(1, kIncrementing, NumberedEntries(3));  // 5 records
  const struct {
    const char* what;
    long keep;  // bytes left after the first run; -1 removes the file
    int code;
    std::string out, err;
    std::string reason;  // after the path in the second line; empty: the folder holds no catalogue
  } cases[] = {
      {"removed", -1, 1, "", kAccessMessage, ""},
      {"emptied", 0, 1, "", expected::kStateDamaged, expected::kNoEntry},
      {"inside the header", 40, 1, "", expected::kStateDamaged, expected::kNoEntry},
      {"one entry left", 3 * kRecordLength + 40, 1, "", expected::kStateDamaged, "the saved entry is 2, past the last one, 1"},
      {"trailing record gone", 4 * kRecordLength, 0, Shown(2), "", ""},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    const std::string path = Canonical(folder) + "/zymble.dat";
    const std::string err = c.code == 0 ? ""
                            : c.reason.empty() ? c.err + expected::NoCatalogueIn(Canonical(folder))
                                               : c.err + expected::ReasonLine(path, c.reason);
    folder.Write("zymble.dat", image);
    ASSERT_EQ(RunZymbles(folder.Path(), {}).code, 0) << c.what;
    const std::string saved = folder.Read("zymble.dat");
    if (c.keep < 0) {
      fs::remove(folder.File("zymble.dat"));
    } else {
      fs::resize_file(folder.File("zymble.dat"), static_cast<std::uintmax_t>(c.keep));
    }
    const Outcome outcome = RunZymbles(folder.Path(), {});
    EXPECT_EQ(outcome.code, c.code) << c.what;
    EXPECT_EQ(outcome.out, c.out) << c.what;
    EXPECT_EQ(outcome.err, err) << c.what;
    if (c.keep < 0) {
      EXPECT_FALSE(fs::exists(folder.File("zymble.dat"))) << c.what << ": never created";
      continue;
    }
    // Only a completed run rewrites the header; with two entries left, entry 2 wraps to 1.
    std::string expected = saved.substr(0, static_cast<std::size_t>(c.keep));
    if (c.code == 0) expected.replace(0, 6, "00 1 0");
    EXPECT_EQ(folder.Read("zymble.dat"), expected) << c.what;
  }
}

// A folder nobody may write in, holding a catalogue of mode 0444, and a copy of the program
// that nobody may run (the build folder may lie under a private home).
struct ReadOnlySetup {
  TempFolder folder, programFolder;
  std::string program = programFolder.File("zymbles");
  ReadOnlySetup() {
    folder.Write("zymble.dat", Image());
    fs::copy_file(ZYMBLES_BIN, program);
    for (const std::string& path : {folder.Path(), programFolder.Path(), program}) chmod(path.c_str(), 0755);
    chmod(folder.File("zymble.dat").c_str(), 0444);
  }
};

TEST(Faults, ReadOnlyCatalogueShowsTheEntryButCannotSave) {
  const struct {
    const char* what;
    std::vector<std::string> arguments;
    std::string input;
    std::string outPart;
  } cases[] = {
      {"normal run", {}, "", Shown(1)},
      {"menu, 4", {"/S"}, "z4", "Changes have been saved."},
  };
  for (const auto& c : cases) {
    ReadOnlySetup setup;
    Launch launch{c.arguments, c.input};
    launch.readOnly = true;
    launch.program = setup.program;
    const Outcome outcome = RunZymbles(setup.folder.Path(), launch);
    EXPECT_TRUE(outcome.exited) << c.what;
    EXPECT_EQ(outcome.code, 1) << c.what;
    EXPECT_EQ(outcome.err,
              kAccessMessage + expected::ReasonLine(Canonical(setup.folder) + "/zymble.dat", SystemReason(EACCES)))
        << c.what;
    EXPECT_EQ(setup.folder.Read("zymble.dat"), Image()) << c.what;
    if (c.arguments.empty()) {
      EXPECT_EQ(outcome.out, c.outPart) << c.what;
    } else {
      EXPECT_NE(outcome.out.find("Current Zymble # is  2  which is:"), std::string::npos) << c.what;
      EXPECT_EQ(outcome.out.find(c.outPart), std::string::npos) << c.what << ": the save failed";
    }
  }
}

TEST(Faults, OutputThatCannotBeWrittenLeavesThePosition) {
  const struct {
    const char* what;
    Output output;
    std::string message;
  } cases[] = {
      {"standard output closed", Output::kClosed,
       "zymbles: cannot write to standard output: " + SystemReason(EBADF) + "\n"},
      {"/dev/full", Output::kFull,
       expected::Unexpected(" 61 ") + "zymbles: standard output: " + SystemReason(ENOSPC) + "\n"},
      {"broken pipe", Output::kBrokenPipe, ""},
  };
  const bool full = testing::HasFullDevice();
  for (const auto& c : cases) {
    if (c.output == Output::kFull && !full) continue;
    TempFolder folder;
    folder.Write("zymble.dat", Image());
    Launch launch;
    launch.output = c.output;
    const Outcome outcome = RunZymbles(folder.Path(), launch);
    // A broken pipe may also end the run silently, by its signal, as Unix tools do.
    if (c.output == Output::kBrokenPipe && !outcome.exited) {
      EXPECT_EQ(outcome.code, SIGPIPE) << c.what;
      EXPECT_EQ(outcome.err, "") << c.what;
    } else {
      EXPECT_TRUE(outcome.exited) << c.what;
      EXPECT_EQ(outcome.code, 1) << c.what;
      EXPECT_EQ(outcome.err, c.message) << c.what;
    }
    EXPECT_EQ(folder.Read("zymble.dat"), Image()) << c.what;
  }
  if (!full) GTEST_SKIP() << "this system has no /dev/full: the full device's case was left out";
}

TEST(Faults, TwoHundredRunsAtOnceEachAdvanceOnce) {
  constexpr int kRuns = 200;
  TempFolder folder, logs;
  const std::string image = CatalogueImage(1, kIncrementing, NumberedEntries(kRuns + 10));
  folder.Write("zymble.dat", image);
  // Every child waits on the gate until the parent closes it, then all start together; each
  // display is one write, appended whole to the shared output file.
  int gate[2];
  ASSERT_EQ(pipe(gate), 0);
  const int out = open(logs.File("out").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  const int err = open(logs.File("err").c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
  ASSERT_GE(out, 0);
  ASSERT_GE(err, 0);
  std::vector<pid_t> children;
  for (int i = 0; i < kRuns; ++i) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(gate[1]);
      char byte;
      while (read(gate[0], &byte, 1) < 0 && errno == EINTR) {
      }
      dup2(open("/dev/null", O_RDONLY), 0);
      dup2(out, 1);
      dup2(err, 2);
      if (chdir(folder.Path().c_str()) != 0) _exit(127);
      execl(ZYMBLES_BIN, ZYMBLES_BIN, static_cast<char*>(nullptr));
      _exit(127);
    }
    children.push_back(pid);
  }
  close(gate[0]);
  close(gate[1]);
  close(out);
  close(err);
  std::vector<int> statuses;
  for (pid_t pid : children) {
    int status = 0;
    waitpid(pid, &status, 0);
    statuses.push_back(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  EXPECT_EQ(statuses, std::vector<int>(kRuns, 0));
  EXPECT_EQ(logs.Read("err"), "");
  const std::string after = folder.Read("zymble.dat");
  EXPECT_EQ(after.substr(0, 6), " 201 0");
  EXPECT_EQ(after.substr(kRecordLength), image.substr(kRecordLength));
  // Each run showed a different entry: 1 to 200, each once.
  const std::string shown = logs.Read("out");
  std::multiset<int> stems;
  for (std::size_t at = 0; (at = shown.find("<-= Stem", at)) != std::string::npos; at += 8) {
    stems.insert(std::stoi(shown.substr(at + 8)));
  }
  std::multiset<int> expected;
  for (int n = 1; n <= kRuns; ++n) expected.insert(n);
  EXPECT_EQ(stems, expected);
}

TEST(Faults, SignalsEndTheWaitingMenuWithoutWriting) {
  for (const int signal : {SIGTERM, SIGHUP, SIGQUIT}) {
    TempFolder folder;
    folder.Write("zymble.dat", Image());
    // The keys change the state; the signal must leave the file as "5" does.
    Launch launch{{"/S"}, "zz3"};
    launch.keepInputOpen = true;
    Child child = Start(folder.Path(), launch);
    Outcome outcome;
    const auto deadline = Clock::now() + kDeadline;
    ASSERT_TRUE(Collect(child, outcome, "Current method: (3) Random", deadline)) << signal << ": " << outcome.out;
    kill(child.pid, signal);
    Reap(child, outcome, deadline);
    EXPECT_FALSE(outcome.timedOut) << signal;
    // The terminal given back, it ends by the signal itself, so a script that ran it stops.
    EXPECT_FALSE(outcome.exited) << signal << ": exit status " << outcome.code;
    EXPECT_EQ(outcome.code, signal) << signal;
    EXPECT_NE(outcome.out.find("Aborted."), std::string::npos) << signal;
    EXPECT_EQ(outcome.err, "") << signal;
    EXPECT_EQ(folder.Read("zymble.dat"), Image()) << signal;
  }
}

// Starts the menu on the catalogue in folder, types keys and waits until `shown` is on the screen.
Child OpenMenu(const TempFolder& folder, const std::string& keys, const std::string& shown, Outcome& outcome,
               Clock::time_point deadline) {
  Launch launch{{"/S"}, keys};
  launch.keepInputOpen = true;
  Child menu = Start(folder.Path(), launch);
  EXPECT_TRUE(Collect(menu, outcome, shown, deadline)) << outcome.out;
  return menu;
}

// Types the last key into the menu, ends its input and waits for it to end.
void LeaveMenu(Child& menu, const std::string& key, Outcome& outcome, Clock::time_point deadline) {
  ASSERT_EQ(write(menu.in, key.data(), key.size()), static_cast<ssize_t>(key.size()));
  close(menu.in);
  menu.in = -1;
  Reap(menu, outcome, deadline);
}

TEST(Faults, NormalRunCompletesAtOnceWhileTheMenuIsOpen) {
  TempFolder folder;
  folder.Write("zymble.dat", Image());
  Outcome menuOutcome;
  const auto deadline = Clock::now() + kDeadline;
  Child menu = OpenMenu(folder, "zz", "Current Zymble # is  3 ", menuOutcome, deadline);

  // The menu waits for keys without the lock: a run beside it neither waits nor fails.
  Child run = Start(folder.Path(), {});
  Outcome runOutcome;
  Reap(run, runOutcome, Clock::now() + std::chrono::seconds(3));
  EXPECT_FALSE(runOutcome.timedOut) << "the run waited for the menu";
  EXPECT_EQ(runOutcome.Status(), 0);
  EXPECT_EQ(runOutcome.out, Shown(1));
  EXPECT_EQ(runOutcome.err, "");
  EXPECT_EQ(folder.Read("zymble.dat").substr(0, 6), "00 2 0");

  // The menu then saves its own choice into the same file.
  LeaveMenu(menu, "4", menuOutcome, deadline);
  EXPECT_EQ(menuOutcome.Status(), 0);
  EXPECT_NE(menuOutcome.out.find("Changes have been saved."), std::string::npos);
  EXPECT_EQ(menuOutcome.err, "");
  EXPECT_EQ(folder.Read("zymble.dat").substr(0, 6), "00 3 0");
  EXPECT_EQ(folder.Read("zymble.dat").substr(kRecordLength), Image().substr(kRecordLength));
}

TEST(Faults, MenuSavesNothingIntoACatalogueRebuiltWhileItWasOpen) {
  TempFolder folder;
  folder.Write("zymble.dat", Image());
  Outcome menuOutcome;
  const auto deadline = Clock::now() + kDeadline;
  Child menu = OpenMenu(folder, "zz", "Current Zymble # is  3 ", menuOutcome, deadline);

  // zymbledat puts a new file in the catalogue's place while the menu waits.
  folder.Write("source.txt", "One\tthe first\nTwo\tthe second\nThree\tthe third\nFour\tthe fourth\n");
  Launch rebuild{{"build", "source.txt"}, ""};
  rebuild.program = ZYMBLEDAT_BIN;
  const Outcome built = RunZymbles(folder.Path(), rebuild);
  ASSERT_EQ(built.Status(), 0) << built.err;
  const std::string rebuilt = folder.Read("zymble.dat");
  ASSERT_NE(rebuilt, Image());

  LeaveMenu(menu, "4", menuOutcome, deadline);
  EXPECT_FALSE(menuOutcome.timedOut);
  EXPECT_EQ(menuOutcome.Status(), 1);
  EXPECT_EQ(menuOutcome.err, "zymbles: ZYMBLE.DAT changed while the menu was open; nothing saved\n");
  EXPECT_EQ(menuOutcome.out.find("Changes have been saved."), std::string::npos);
  EXPECT_EQ(folder.Read("zymble.dat"), rebuilt);
}

}  // namespace
}  // namespace zymbles
