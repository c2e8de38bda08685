// zymbledat end to end on what is no sound catalogue, its output, its files and its command line:
// the built tool in temporary folders.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>

#include "catalogue/catalogue_format.h"
#include "support/catalogue_images.h"
#include "support/run_program.h"
#include "support/system_reason.h"
#include "tools/zymbledat_runs.h"

namespace zymbles {
namespace {

using namespace std::string_literals;
using testing::CatalogueImage;
using testing::Entries;
using testing::Launch;
using testing::NamesIn;
using testing::NumberedEntries;
using testing::Output;
using testing::Outcome;
using testing::RunProgram;
using testing::RunResult;
using testing::SystemReason;
using testing::TempFolder;
using testing::Tool;

// Three inputs go through the commands: a source text, a catalogue whose header holds an
// unreadable number, and a sound catalogue. For a fault, list and state write to standard error
// with the input's name in front, while check prints its finding bare on standard output; the
// status is 1 either way. The state row with --entry and --method must be refused before anything
// is written.
TEST(ZymbledatListAndState, RefuseWhatIsNoCatalogueAndReadStandardInputForDash) {
  const std::string catalogue = CatalogueImage(2, kRandom, NumberedEntries(2));
  const std::string text = "Stem1\tEntry number 1\n";  // a source, 21 bytes
  // Only the header is exchanged and the records after it stay, so the length is still whole and
  // the header's fault is the one reported.
  const std::string unreadable = testing::HeaderWithState("9E99 0") + catalogue.substr(kRecordLength);
  const std::string kLength = ": not a catalogue: the length, 21 bytes, is not whole 84-byte records; the last 21 bytes are never read\n";
  const std::string kHeader = ": not a catalogue: the header's entry number or method cannot be read as a number\n";
  const std::string kListing = "Stem1\tEntry number 1\nStem2\tEntry number 2\n";
  const struct {
    std::vector<std::string> arguments;
    std::string input;
    int status;
    std::string out, err;
  } cases[] = {
      {{"list", "src.txt"}, "", 1, "", "zymbledat: src.txt" + kLength},
      {{"state", "src.txt"}, "", 1, "", "zymbledat: src.txt" + kLength},
      {{"state", "src.txt", "--entry=1", "--method=random"}, "", 1, "", "zymbledat: src.txt" + kLength},
      {{"list", "bad.dat"}, "", 1, "", "zymbledat: bad.dat" + kHeader},
      {{"state", "bad.dat"}, "", 1, "", "zymbledat: bad.dat" + kHeader},
      {{"list", "-"}, catalogue, 0, kListing, ""},
      {{"list", "-"}, text, 1, "", "zymbledat: (standard input)" + kLength},
      {{"check", "-"}, unreadable, 1, std::string(kHeader.substr(kHeader.find("the "))), ""},
      {{"check", "-"}, catalogue, 0, "", ""},
      {{"list", "cat.dat"}, "", 0, kListing, ""},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    folder.Write("src.txt", text);
    folder.Write("bad.dat", unreadable);
    folder.Write("cat.dat", catalogue);
    const RunResult result = Tool(folder, c.arguments, c.input);
    const std::string line = c.arguments[0] + " " + c.arguments[1];
    EXPECT_EQ(result.status, c.status) << line;
    EXPECT_EQ(result.out, c.out) << line;
    EXPECT_EQ(result.err, c.err) << line;
    // The files are read back because state with --entry and --method is a command that writes.
    EXPECT_EQ(folder.Read("src.txt"), text) << line;
    EXPECT_EQ(folder.Read("bad.dat"), unreadable) << line;
  }
}

// check has to tell whether the catalogue could be written without writing to it. The same sound
// image is tried under two modes: 0444 gives a finding and status 1, 0666 gives silence and status
// 0. The finding is check's answer and not an error of the tool, so it goes to standard output and
// standard error stays empty.
TEST(ZymbledatCheck, ReportsACatalogueThatCannotBeWrittenAndLeavesEveryByte) {
  // As root, permission bits do not hold: the tool runs as nobody, from a copy nobody may run.
  TempFolder programFolder;
  const std::string program = programFolder.File("zymbledat");
  std::filesystem::copy_file(ZYMBLEDAT_BIN, program);
  const std::string image = CatalogueImage(2, kDecrementing, NumberedEntries(3));
  const struct {
    mode_t mode;
    int status;
    std::string out;
  } cases[] = {
      {0444, 1,
       "the file cannot be written (" + SystemReason(EACCES) +
           "), so zymbles would stop with a message where it saves the next entry\n"},
      {0666, 0, ""},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    folder.Write("zymble.dat", image);
    // Others need to enter both folders and to run the copied program. Without these bits the tool
    // could not start or reach the catalogue, and the test would fail for a reason it does not
    // mean to test.
    for (const std::string& path : {folder.Path(), programFolder.Path(), program}) chmod(path.c_str(), 0755);
    const std::string catalogue = folder.File("zymble.dat");
    // For a user who does not own the file the bits for others count, which is why the writable
    // case is 0666 and not 0644.
    chmod(catalogue.c_str(), c.mode);
    // Taken after chmod and before the run: a change of mode does not move this time, a write
    // does.
    const auto before = std::filesystem::last_write_time(catalogue);
    Launch launch;
    launch.arguments = {"check"};
    launch.readOnly = true;
    launch.program = program;
    const Outcome outcome = testing::Run(folder.Path(), launch);
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.code, c.status) << outcome.err;
    EXPECT_EQ(outcome.out, c.out);
    EXPECT_EQ(outcome.err, "");
    EXPECT_EQ(folder.Read("zymble.dat"), image);
    // Nothing was written, not even the same bytes: the file's time stays, to the system's
    // finest step (the standard library's clock keeps the nanoseconds of st_mtim or st_mtimespec).
    EXPECT_EQ(std::filesystem::last_write_time(catalogue), before);
  }
}

// A closed standard output fails with EBADF and a full device with ENOSPC. The three commands have
// something to print and nothing else wrong with them, so the status 1 and the message come from
// the output alone. list and state are given no file and find zymble.dat in the current folder.
TEST(ZymbledatOutput, AnOutputThatCannotBeWrittenIsToldAsZymblesTellsIt) {
  const struct {
    Output output;
    std::string err;
  } cases[] = {
      {Output::kClosed, "zymbledat: cannot write to standard output: " + SystemReason(EBADF) + "\n"},
      {Output::kFull, "zymbledat: cannot write to standard output: " + SystemReason(ENOSPC) + "\n"},
  };
  const bool full = testing::HasFullDevice();
  for (const auto& [output, err] : cases) {
    if (output == Output::kFull && !full) continue;
    // The first element spells out its type so that the braces can be deduced as a list of
    // argument vectors; the others then follow it.
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{"list"}, {"state"}, {"--version"}}) {
      TempFolder folder;
      folder.Write("zymble.dat", CatalogueImage(1, kIncrementing, NumberedEntries(3)));
      Launch launch;
      launch.arguments = arguments;
      launch.output = output;
      launch.program = ZYMBLEDAT_BIN;
      const Outcome outcome = testing::Run(folder.Path(), launch);
      EXPECT_TRUE(outcome.exited) << arguments[0];
      EXPECT_EQ(outcome.code, 1) << arguments[0];
      EXPECT_EQ(outcome.err, err) << arguments[0];
    }
  }
  // GTEST_SKIP returns from the test, so it has to stand after the loop, when the closed output
  // has been tried. A failure recorded before it still makes the test fail.
  if (!full) GTEST_SKIP() << "this system has no /dev/full: the full device's case was left out";
}

// A value may come as the next argument, after "=" or, for -o, joined to the letter. Status 2
// marks a command line that cannot be accepted, and status 1 a file that fails. So "list --
// --help" ends with 1 for a missing file, while "state cat.dat -- --entry 2" ends with 2, because
// three file names are left. An empty --method value is the start of all three methods and so
// picks none; "randomly" is the start of none.
TEST(ZymbledatCommandLine, SwitchesStandAnywhereTakeTheirValueEitherWayAndEndAtDoubleDash) {
  const std::string kUsageHint = "\nTry 'zymbledat --help'.\n";
  const struct {
    std::vector<std::string> arguments;
    int status;
    std::string out, err;
    // A successful build prints nothing, so a second command in the same folder has to show the
    // result. state prints its new state itself, and its rows leave this empty.
    std::vector<std::string> then;  // a command run afterwards to see what was written
    std::string thenOut;
  } cases[] = {
      {{"state", "--entry", "2", "cat.dat"}, 0, "entries: 3\ncurrent: 2\nmethod: incrementing\n", "", {}, ""},
      {{"state", "cat.dat", "--entry", "2"}, 0, "entries: 3\ncurrent: 2\nmethod: incrementing\n", "", {}, ""},
      {{"state", "--entry=2", "cat.dat"}, 0, "entries: 3\ncurrent: 2\nmethod: incrementing\n", "", {}, ""},
      {{"state", "cat.dat", "--entry=3", "--method=random"}, 0, "entries: 3\ncurrent: 3\nmethod: random\n", "", {}, ""},
      {{"state", "--method", "decrementing", "cat.dat", "--entry", "3"}, 0,
       "entries: 3\ncurrent: 3\nmethod: decrementing\n", "", {}, ""},
      {{"list", "--", "-odd.dat"}, 0, "Stem1\tEntry number 1\nStem2\tEntry number 2\n", "", {}, ""},
      {{"state", "--", "-odd.dat"}, 0, "entries: 2\ncurrent: 2\nmethod: random\n", "", {}, ""},
      {{"check", "--", "cat.dat"}, 0, "", "", {}, ""},
      {{"build", "-o", "new.dat", "--", "-src.txt"}, 0, "", "", {"list", "new.dat"}, "Dash\tx\n"},
      {{"build", "src.txt", "-o", "new.dat"}, 0, "", "", {"list", "new.dat"}, "One\t1\nTwo\t2\n"},
      {{"build", "-onew.dat", "src.txt"}, 0, "", "", {"list", "new.dat"}, "One\t1\nTwo\t2\n"},
      {{"build", "--output=new.dat", "src.txt"}, 0, "", "", {"list", "new.dat"}, "One\t1\nTwo\t2\n"},
      {{"build", "--output", "new.dat", "src.txt"}, 0, "", "", {"list", "new.dat"}, "One\t1\nTwo\t2\n"},
      {{"build", "--entry=2", "--method", "decrementing", "src.txt", "-o", "new.dat"}, 0, "", "", {"state", "new.dat"},
       "entries: 2\ncurrent: 2\nmethod: decrementing\n"},
      // After "--", or as the value of a switch, "--help" is a file name.
      {{"list", "--", "--help"}, 1, "", "zymbledat: --help: " + SystemReason(ENOENT) + "\n", {}, ""},
      {{"build", "-o", "--help", "src.txt"}, 0, "", "", {"list", "--", "--help"}, "One\t1\nTwo\t2\n"},
      {{"state", "cat.dat", "--", "--entry", "2"}, 2, "", "zymbledat: state wants at most one FILE" + kUsageHint, {}, ""},
      {{"state", "--entry=", "cat.dat"}, 2, "", "zymbledat: --entry wants a whole number, not \"\"" + kUsageHint, {}, ""},
      {{"state", "cat.dat", "--method=up"}, 2, "",
       "zymbledat: --method wants incrementing, decrementing or random (or the start of one), not \"up\"" +
           kUsageHint, {}, ""},
      {{"state", "cat.dat", "--entry"}, 2, "", "zymbledat: --entry wants a value" + kUsageHint, {}, ""},
      // A method in any case, or the start of only one.
      {{"state", "cat.dat", "--method", "rand"}, 0, "entries: 3\ncurrent: 1\nmethod: random\n", "", {}, ""},
      {{"state", "cat.dat", "--method=DEC"}, 0, "entries: 3\ncurrent: 1\nmethod: decrementing\n", "", {}, ""},
      {{"build", "--method", "Random", "-o", "new.dat", "src.txt"}, 0, "", "", {"state", "new.dat"},
       "entries: 2\ncurrent: 1\nmethod: random\n"},
      {{"state", "cat.dat", "--method=i"}, 0, "entries: 3\ncurrent: 1\nmethod: incrementing\n", "", {}, ""},
      {{"state", "cat.dat", "--method="}, 2, "",
       "zymbledat: --method wants incrementing, decrementing or random (or the start of one), not \"\"" + kUsageHint, {}, ""},
      {{"state", "cat.dat", "--method", "randomly"}, 2, "",
       "zymbledat: --method wants incrementing, decrementing or random (or the start of one), not \"randomly\"" +
           kUsageHint,
       {}, ""},
      {{"list", "--entry=1"}, 2, "", "zymbledat: \"--entry\" is not a switch of list" + kUsageHint, {}, ""},
      {{"check", "-o", "x.dat"}, 2, "", "zymbledat: \"-o\" is not a switch of check" + kUsageHint, {}, ""},
      {{"build", "--fit=yes", "src.txt"}, 2, "", "zymbledat: --fit takes no value" + kUsageHint, {}, ""},
      {{"list", "--fit", "cat.dat"}, 2, "", "zymbledat: \"--fit\" is not a switch of list" + kUsageHint, {}, ""},
  };
  // A new folder for each row keeps a new.dat written by one row from being read as the result of
  // another.
  for (const auto& c : cases) {
    TempFolder folder;
    folder.Write("src.txt", "One\t1\nTwo\t2\n");
    folder.Write("-src.txt", "Dash\tx\n");
    // cat.dat starts at entry 1, so a row that expects entry 2 or 3 of it is met only if --entry
    // was obeyed, and a row with --method alone shows that the entry stays at 1.
    folder.Write("cat.dat", CatalogueImage(1, kIncrementing, NumberedEntries(3)));
    folder.Write("-odd.dat", CatalogueImage(2, kRandom, NumberedEntries(2)));
    std::string line;
    for (const std::string& argument : c.arguments) line += " " + argument;
    const RunResult result = Tool(folder, c.arguments);
    EXPECT_EQ(result.status, c.status) << line << "\n" << result.err;
    EXPECT_EQ(result.out, c.out) << line;
    EXPECT_EQ(result.err, c.err) << line;
    if (!c.then.empty()) {
      EXPECT_EQ(Tool(folder, c.then).out, c.thenOut) << line;
    }
  }
}

// An error of the system is told as the file's name and the reason, with status 1, whichever
// command met it. What happens to a folder depends on its role: as the source of a build it is
// read like a file and fails with EISDIR, as a catalogue it is searched, and the message says what
// was looked for.
TEST(ZymbledatFiles, EachKindOfFileErrorReadsAlikeInEveryCommand) {
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"build", "missing.txt"}, "zymbledat: missing.txt: " + SystemReason(ENOENT) + "\n"},
      {{"list", "missing.txt"}, "zymbledat: missing.txt: " + SystemReason(ENOENT) + "\n"},
      {{"state", "missing.txt"}, "zymbledat: missing.txt: " + SystemReason(ENOENT) + "\n"},
      {{"state", "missing.txt", "--entry=1"}, "zymbledat: missing.txt: " + SystemReason(ENOENT) + "\n"},
      {{"check", "missing.txt"}, "zymbledat: missing.txt: " + SystemReason(ENOENT) + "\n"},
      {{"build", "folder"}, "zymbledat: folder: " + SystemReason(EISDIR) + "\n"},
      // A folder named as the catalogue is searched for it, as zymbles searches it.
      {{"list", "folder"}, "zymbledat: no zymble.dat in folder (looked for it in any case)\n"},
      {{"state", "folder"}, "zymbledat: no zymble.dat in folder (looked for it in any case)\n"},
      {{"check", "folder"}, "zymbledat: no zymble.dat in folder (looked for it in any case)\n"},
      // A build's target also says that the old catalogue, if any, is untouched.
      {{"build", "-o", "missing/new.dat", "src.txt"},
       "zymbledat: missing/new.dat: " + SystemReason(ENOENT) + "; nothing written\n"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    folder.Write("src.txt", "One\t1\n");
    // The folder stays empty, so the search in it must find nothing.
    std::filesystem::create_directory(folder.File("folder"));
    const RunResult result = Tool(folder, c.arguments);
    EXPECT_EQ(result.status, 1) << c.arguments[0] << " " << c.arguments[1];
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, c.err);
    // The same two names must be left: a failed build may leave neither a catalogue nor a
    // half-made file behind.
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"folder", "src.txt"})) << c.err;
  }
}

// The steps share the one file in notes, so their order matters: the catalogue is made, moved to
// entry 2, renamed to capitals and then built again. Up to the last check the commands are given
// only the folder's name and have to find the file in it themselves.
TEST(ZymbledatFiles, AFolderIsSearchedForItsCatalogueInEveryCommandAsZymblesSearchesIt) {
  TempFolder folder;
  folder.Write("src.txt", "One\t1\nTwo\t2\n");
  std::filesystem::create_directory(folder.File("notes"));
  // Made in the folder under the name zymbles looks for first.
  RunResult result = Tool(folder, {"build", "src.txt", "-o", "notes"});
  EXPECT_EQ(result.status, 0) << result.err;
  // No new name in the outer folder means that the catalogue went into notes.
  EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"notes", "src.txt"}));
  EXPECT_TRUE(std::filesystem::is_regular_file(folder.File("notes/zymble.dat")));
  result = Tool(folder, {"state", "notes", "--entry", "2"});
  EXPECT_EQ(result.out, "entries: 2\ncurrent: 2\nmethod: incrementing\n") << result.err;
  EXPECT_EQ(Tool(folder, {"list", "notes"}).out, "One\t1\nTwo\t2\n");
  EXPECT_EQ(Tool(folder, {"check", "notes"}).status, 0);
  // Found in another case, as zymbles finds it.
  std::filesystem::rename(folder.File("notes/zymble.dat"), folder.File("notes/ZYMBLE.DAT"));
  result = Tool(folder, {"state", "notes"});
  EXPECT_EQ(result.out, "entries: 2\ncurrent: 2\nmethod: incrementing\n") << result.err;
  // This build names no entry and no method. It has to write under the name in capitals that it
  // finds, or the folder would hold two catalogues that differ only in case.
  result = Tool(folder, {"build", "-o", "notes", "src.txt"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_FALSE(std::filesystem::exists(folder.File("notes/zymble.dat"))) << "the found name is replaced";
  // Entry 2 was set before the rebuild, while a build to a new name starts at entry 1. This answer
  // therefore shows that build took the state over from the catalogue it replaced.
  EXPECT_EQ(Tool(folder, {"state", "notes/ZYMBLE.DAT"}).out, "entries: 2\ncurrent: 2\nmethod: incrementing\n");
}

// The first three inputs are judged by what was read, with status 0 for the sound image and 1 for
// the others. The last run gets the sound image again, so its status 2 comes from --entry alone: a
// changed state could not be stored back into standard input.
TEST(ZymbledatCommandLine, StateOfStandardInputIsReadAsListAndCheckReadIt) {
  TempFolder folder;
  const std::string image = CatalogueImage(3, kRandom, NumberedEntries(4));
  RunResult result = Tool(folder, {"state", "-"}, image);
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, "entries: 4\ncurrent: 3\nmethod: random\n");
  // Entry 9 of 4 can be read as a number, so the fault is a state out of range and not the "not a
  // catalogue" that the next input gets.
  result = Tool(folder, {"state", "-"}, CatalogueImage(9, kRandom, NumberedEntries(4)));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.err, "zymbledat: (standard input): the saved state is out of range, which zymbles reports as damage\n");
  result = Tool(folder, {"state", "-"}, "One\t1\n");
  EXPECT_EQ(result.status, 1);
  // rfind with position 0 asks whether the message begins this way; what follows is left open.
  EXPECT_EQ(result.err.rfind("zymbledat: (standard input): not a catalogue: ", 0), 0u) << result.err;
  result = Tool(folder, {"state", "-", "--entry", "1"}, image);
  EXPECT_EQ(result.status, 2);
  EXPECT_EQ(result.err, "zymbledat: state - only reads standard input: --entry and --method need a FILE\n"
                        "Try 'zymbledat --help'.\n");
  // This also shows that "-" was not taken for the name of a file to create.
  EXPECT_TRUE(NamesIn(folder).empty());
}

// The command is the first argument that is neither a switch nor a switch's value. In "--entry 2
// state cat.dat" the 2 must therefore be passed over before any command is known. Whether a switch
// suits the command can be judged only afterwards, so "--fit list cat.dat" still ends with 2.
TEST(ZymbledatCommandLine, SwitchesMayStandBeforeTheCommand) {
  const struct {
    std::vector<std::string> arguments;
    int status;
    // For the state row this second run proves more than the first one's output could: entry 2 is
    // read back, so it was saved in the file. A bare list finds the zymble.dat that build writes
    // when no -o is given.
    std::vector<std::string> then;
    std::string thenOut;
  } cases[] = {
      {{"--fit", "build", "src.txt"}, 0, {"list"}, "One\t1\nTwo\t2\n"},
      {{"-o", "new.dat", "build", "src.txt"}, 0, {"list", "new.dat"}, "One\t1\nTwo\t2\n"},
      {{"--entry=2", "-onew.dat", "--method", "random", "build", "src.txt"}, 0, {"state", "new.dat"},
       "entries: 2\ncurrent: 2\nmethod: random\n"},
      {{"--entry", "2", "state", "cat.dat"}, 0, {"state", "cat.dat"}, "entries: 3\ncurrent: 2\nmethod: incrementing\n"},
      {{"--", "list", "cat.dat"}, 0, {}, ""},
      {{"--fit", "list", "cat.dat"}, 2, {}, ""},  // still a switch of build only
      {{"--fit"}, 2, {}, ""},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    folder.Write("src.txt", "One\t1\nTwo\t2\n");
    folder.Write("cat.dat", CatalogueImage(1, kIncrementing, NumberedEntries(3)));
    const RunResult result = Tool(folder, c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments[0] << " " << result.err;
    if (!c.then.empty()) {
      EXPECT_EQ(Tool(folder, c.then).out, c.thenOut) << c.arguments[0];
    }
  }
}

// The modes give two different refusals. The secret files have mode 0 and cannot be read at all,
// while readonly.dat has 0444 and fails because state with --entry needs to write it. Both must be
// told in the same words, the name and the reason for EACCES.
TEST(ZymbledatFiles, AFileThatMayNotBeReadOrWrittenReadsAlikeInEveryCommand) {
  // As root, permission bits do not hold, so the tool runs as nobody: from a copy that
  // nobody may run, in a folder nobody may enter.
  TempFolder programFolder;
  const std::string program = programFolder.File("zymbledat");
  std::filesystem::copy_file(ZYMBLEDAT_BIN, program);
  const struct {
    std::vector<std::string> arguments;
    std::string err;
  } cases[] = {
      {{"build", "secret.txt"}, "zymbledat: secret.txt: " + SystemReason(EACCES) + "\n"},
      {{"list", "secret.dat"}, "zymbledat: secret.dat: " + SystemReason(EACCES) + "\n"},
      {{"state", "secret.dat"}, "zymbledat: secret.dat: " + SystemReason(EACCES) + "\n"},
      {{"check", "secret.dat"}, "zymbledat: secret.dat: " + SystemReason(EACCES) + "\n"},
      {{"state", "--entry=2", "readonly.dat"}, "zymbledat: readonly.dat: " + SystemReason(EACCES) + "\n"},
  };
  const std::string image = CatalogueImage(1, kIncrementing, NumberedEntries(3));
  for (const auto& c : cases) {
    TempFolder folder;
    folder.Write("secret.txt", "One\t1\n");
    folder.Write("secret.dat", image);
    folder.Write("readonly.dat", image);
    for (const std::string& path : {folder.Path(), programFolder.Path(), program}) chmod(path.c_str(), 0755);
    // The modes are set after the files have been filled, since an ordinary user could not write
    // to them any more.
    for (const char* name : {"secret.txt", "secret.dat"}) chmod(folder.File(name).c_str(), 0);
    chmod(folder.File("readonly.dat").c_str(), 0444);
    Launch launch;
    launch.arguments = c.arguments;
    launch.readOnly = true;
    launch.program = program;
    const Outcome outcome = testing::Run(folder.Path(), launch);
    EXPECT_TRUE(outcome.exited);
    EXPECT_EQ(outcome.code, 1) << c.err;
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, c.err);
    // This is the file that state was asked to change, and an ordinary user running the test can
    // still read it, unlike the two of mode 0.
    EXPECT_EQ(folder.Read("readonly.dat"), image);
    // A build without -o would make zymble.dat here, so its absence shows that the unreadable
    // source stopped the build in time.
    EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"readonly.dat", "secret.dat", "secret.txt"})) << c.err;
  }
}

// Help and version win over what else is wrong on the line: "bake --help" answers with the usage
// although bake is no command, and "list zymble.dat --version" does not need the file. A switch
// that takes a value claims its neighbour first, though. In "-o -V build" the -V becomes the
// output's name, so no version is printed and build is left without its SOURCE.
TEST(ZymbledatCommandLine, UsageErrorsExitWithTwoAndHelpWithZero) {
  TempFolder folder;
  const struct {
    std::vector<std::string> arguments;
    int status;
    // The rows with status 2 leave this empty, which sends them to the check for the hint on
    // standard error.
    std::string answer = "";  // status 0: "usage" or "version", what standard output holds
  } cases[] = {
      {{}, 2},
      {{"bake", "src.txt"}, 2},
      {{"build"}, 2},
      {{"build", "a.txt", "b.txt"}, 2},
      {{"build", "--entry", "two", "a.txt"}, 2},
      {{"build", "--method", "sideways", "a.txt"}, 2},
      {{"build", "-o"}, 2},
      {{"list", "-o", "x", "zymble.dat"}, 2},
      {{"check", "--entry", "1"}, 2},
      {{"list", "a", "b"}, 2},
      {{"--help"}, 0, "usage"},
      {{"state", "--help"}, 0, "usage"},
      {{"bake", "--help"}, 0, "usage"},
      {{"state", "--entry", "1", "-h"}, 0, "usage"},
      {{"list", "zymble.dat", "--version"}, 0, "version"},
      {{"--version"}, 0, "version"},
      {{"-V"}, 0, "version"},
      {{"check", "-V"}, 0, "version"},
      {{"-o", "-V", "build"}, 2},  // the value of -o, a file name
  };
  for (const auto& c : cases) {
    const RunResult result = Tool(folder, c.arguments);
    // The first row has no arguments at all, so arguments[0] must not be read for it.
    EXPECT_EQ(result.status, c.status) << (c.arguments.empty() ? "" : c.arguments[0]);
    if (c.answer == "version") {
      EXPECT_EQ(result.out, "zymbledat 1.0.0\n");
    } else if (c.answer == "usage") {
      // The usage is held to its first line here and to its last words below, so the text between
      // may change without breaking the test.
      EXPECT_EQ(result.out.rfind("usage: zymbledat build [-o FILE] [--entry N] [--method METHOD] [--fit] SOURCE\n", 0), 0u)
          << result.out;
      EXPECT_TRUE(result.out.ends_with(" See zymbledat(1).\n")) << result.out;
    } else {
      EXPECT_NE(result.err.find("Try 'zymbledat --help'."), std::string::npos);
    }
  }
  // One folder has served every row, so a file made by any of them would show here.
  EXPECT_TRUE(NamesIn(folder).empty());
  const RunResult missing = Tool(folder, {"list"});
  // A bare list is a correct command line whose catalogue is missing, hence status 1 and a message
  // without the hint to --help.
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "zymbledat: no zymble.dat in this folder (looked for it in any case)\n");
}

}  // namespace
}  // namespace zymbles
