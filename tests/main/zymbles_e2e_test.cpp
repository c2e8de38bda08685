// zymbles end to end: the built program on fixture catalogues in temporary folders.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>

#include "catalogue/catalogue_format.h"
#include "errors/expected_messages.h"
#include "support/catalogue_images.h"
#include "support/run_program.h"
#include "support/system_reason.h"

namespace zymbles {
namespace {

using testing::CatalogueImage;
using testing::NumberedEntries;
using testing::RunProgram;
using testing::SystemReason;
using testing::TempFolder;

// Runs the built program as a child process in temporary folders and checks its exit status, its
// two output streams and the catalogue bytes it leaves. A normal run shows the entry whose number
// is saved in the first six bytes of the catalogue, then saves the number of the next one there.
// Where runs share a folder, each starts from the state the one before it saved, so the order of
// the table rows matters. Status 0 stands for a finished run, 1 for a run that failed and 2 for a
// refused command line.
const std::string kBlanks15(15, ' ');

// The menu draws only on a terminal: its runs get one for standard output.
testing::Outcome RunOnTerminal(const TempFolder& folder, const std::vector<std::string>& arguments,
                               const std::string& input) {
  testing::Launch launch{arguments, input};
  launch.output = testing::Output::kTerminal;
  return testing::Run(folder.Path(), launch);
}

// Builds the whole expected output of one shown entry, so comparing with it also catches stray
// text before or after. The description goes through FixedField because the program prints the
// text field at its full width, not trimmed.
std::string EntryOutput(const std::string& stem, const std::string& description) {
  return "\n<-= " + stem + "ZYMBLE =->" + kBlanks15 + "\n" + FixedField(description, kTextLength) + "\n";
}

TEST(ZymblesRun, ShowsTheEntryAndSavesOnlyTheHeader) {
  TempFolder folder;
  const std::string image =
      CatalogueImage(2, kIncrementing, {{"Apple", "Red and round"}, {"Pear", "Green, and not round"}, {"Plum", "Purple"}});
  folder.Write("zymble.dat", image);
  // Each row is the entry shown and the state saved after it. Starting at 2 of 3 entries, the runs
  // show Pear and save 3, show Plum and wrap round to 1, then show Apple and save 2.
  const struct {
    const char* out;
    const char* state;
  } runs[] = {{"Pear", "00 3 0"}, {"Plum", "00 1 0"}, {"Apple", "00 2 0"}};
  for (const auto& run : runs) {
    const auto result = RunProgram(ZYMBLES_BIN, folder.Path(), {});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    // The opening "\n<-= " is 5 characters long, so the comparison covers exactly that and the
    // stem. The full output is compared once, after the loop.
    EXPECT_EQ(result.out.substr(0, 5 + std::string(run.out).size()), "\n<-= " + std::string(run.out));
    const std::string bytes = folder.Read("zymble.dat");
    EXPECT_EQ(bytes.substr(0, 6), run.state);
    // The rest of the header record must survive the save: a 7-character empty field, then the
    // banner text. Only the six state characters may differ from the image.
    EXPECT_EQ(bytes.substr(6, kRecordLength - 6), FixedField("", 7) + FixedField(kBannerText, kTextLength));
    EXPECT_EQ(bytes.substr(kRecordLength), image.substr(kRecordLength));
  }
  // The third run saved 2, so a fourth shows Pear again, which proves the wrap leads back into the
  // normal sequence.
  EXPECT_EQ(RunProgram(ZYMBLES_BIN, folder.Path(), {}).out, EntryOutput("Pear", "Green, and not round"));
}

TEST(ZymblesRun, FailuresPrintTheirMessageOnStandardErrorWithStatusOne) {
  // The first entry's record follows the header record, so offset kRecordLength + 3 is the fourth
  // character of "Stem1". Entry 1 is the saved one, so the run is sure to reach the damage.
  std::string damagedName = CatalogueImage(1, kIncrementing, NumberedEntries(2));
  damagedName[kRecordLength + 3] = '\xff';
  std::string damagedText = damagedName;
  // Repairs the name by copying the "e" before the damaged byte, which makes it "Stee1". The name
  // line then prints in full and the run fails only at the byte put into the text.
  damagedText[kRecordLength + 3] = damagedText[kRecordLength + 2];
  damagedText[kRecordLength + kNameLength + 70] = '\xff';
  const struct {
    const char* what;
    std::string image;  // empty: no catalogue at all
    std::string out;
    std::string err;
    std::string reason;  // after the catalogue's path on the line that follows
  } cases[] = {
      {"missing", "", "", expected::kNoAccess, ""},
      {"damaged state", testing::HeaderWithState("00 3 0") + std::string(3 * kRecordLength, 'x'), "",
       expected::kStateDamaged, "the saved entry is 3, past the last one, 2"},
      {"empty file", "", "", expected::kStateDamaged, expected::kNoEntry},
      {"byte 255 in the name", damagedName, "\n<-= ", expected::Unexpected(" 5 "), "Illegal function call"},
      {"byte 255 in the text", damagedText, "\n<-= Stee1ZYMBLE =->" + kBlanks15 + "\n", expected::Unexpected(" 5 "),
       "Illegal function call"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    // The missing and the empty file cases both have an empty image, so the case's name decides
    // whether a file is written.
    const bool present = std::string(c.what) != "missing";
    if (present) folder.Write("zymble.dat", c.image);
    const auto result = RunProgram(ZYMBLES_BIN, folder.Path(), {"/P"});
    // The messages give the resolved folder, which differs from the temporary path when that path
    // goes through a symbolic link.
    const std::string where = std::filesystem::canonical(folder.Path()).string();
    EXPECT_EQ(result.status, 1) << c.what;
    EXPECT_EQ(result.out, c.out) << c.what;
    EXPECT_EQ(result.err, c.err + (present ? expected::ReasonLine(where + "/zymble.dat", c.reason)
                                           : expected::NoCatalogueIn(where)))
        << c.what;
    if (present) {
      // A failed run must not move the catalogue on, even when part of the entry has already been
      // printed.
      EXPECT_EQ(folder.Read("zymble.dat"), c.image) << c.what;
    } else {
      EXPECT_FALSE(std::filesystem::exists(folder.File("zymble.dat")));
    }
  }
}

// Decrementing from entry 1 of 4 wraps to 4, hence "00 4 1", whose last digit is the method. The
// check that no lower-case file appeared needs a file system that tells case apart.
TEST(ZymblesRun, FindsTheCatalogueIgnoringCaseAndUpdatesItInPlace) {
  TempFolder folder;
  folder.Write("ZYMBLE.DAT", CatalogueImage(1, kDecrementing, NumberedEntries(4)));
  const auto result = RunProgram(ZYMBLES_BIN, folder.Path(), {});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, EntryOutput("Stem1", "Entry number 1"));
  EXPECT_EQ(folder.Read("ZYMBLE.DAT").substr(0, 6), "00 4 1");
  EXPECT_FALSE(std::filesystem::exists(folder.File("zymble.dat")));
}

TEST(ZymblesRun, CatalogueReplacedWhileTheRunWaitsForTheLockIsReadAnew) {
  if (!testing::ShowsLockWaiters()) GTEST_SKIP() << testing::kNoLockWaiters;
  TempFolder folder;
  folder.Write("zymble.dat", CatalogueImage(1, kIncrementing, {{"Old", "old"}, {"Older", "older"}}));
  // The lock belongs to the open file description, which a child would share through an inherited
  // descriptor. Closing on exec keeps the started program from holding the lock itself after this
  // test closes its own descriptor.
  const int held = open(folder.File("zymble.dat").c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(held, 0);
  ASSERT_EQ(flock(held, LOCK_EX), 0);
  testing::Child run = testing::Start(folder.Path(), testing::Launch{});
  const auto deadline = testing::SteadyClock::now() + testing::kDeadline;
  // The rename must come after the run has opened the old file and begun to wait, otherwise the
  // run would simply open the new one and prove nothing. A failure here does not end the test, so
  // the child is still reaped.
  EXPECT_TRUE(testing::AwaitWaitingForLock(run.pid, testing::InodeOf(folder.File("zymble.dat")), deadline))
      << "the run never waited for the lock";
  // A rebuild writes a new file and renames it over the one the run has open.
  folder.Write("zymble.new", CatalogueImage(2, kIncrementing, {{"New", "new"}, {"Newer", "newer"}, {"Newest", "newest"}}));
  EXPECT_EQ(rename(folder.File("zymble.new").c_str(), folder.File("zymble.dat").c_str()), 0);
  // Releases the lock only once the name leads to the new file. The run then gets the lock of a
  // file that has been replaced and has to notice it.
  close(held);
  testing::Outcome result;
  testing::Reap(run, result, deadline);
  EXPECT_EQ(result.Status(), 0);
  // The new catalogue starts at entry 2, so the run shows "Newer" and saves 3. Had it kept the old
  // file, it would have shown "Old".
  EXPECT_EQ(result.out, EntryOutput("Newer", "newer"));
  EXPECT_EQ(folder.Read("zymble.dat").substr(0, 6), "00 3 0");
}

TEST(ZymblesRun, PauseWaitsItsTimeOrEndsOnAKey) {
  TempFolder folder;
  folder.Write("zymble.dat", CatalogueImage(1, kIncrementing, NumberedEntries(3)));
  using Clock = std::chrono::steady_clock;
  const struct {
    const char* tail;
    const char* input;
    // Bounds in seconds on the whole run, program start included, so the upper ones leave some
    // slack.
    double atLeast, atMost;
  } cases[] = {{"/p0", "", 0.9, 1.8}, {"/P9", "x", 0.0, 0.8}, {"/s /P", "5x", 0.0, 0.8}, {"/s/p0", "5", 0.9, 1.8}};
  for (const auto& c : cases) {
    const auto start = Clock::now();
    const auto result = RunOnTerminal(folder, {c.tail}, c.input);
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    EXPECT_EQ(result.Status(), 0) << c.tail << ": " << result.err;
    EXPECT_GE(seconds, c.atLeast) << c.tail;
    EXPECT_LE(seconds, c.atMost) << c.tail;
  }
}

// The damage report does not undo the run: entry 1 is shown and 2 is saved, yet the status is 1.
// The message stands alone, with no line naming the catalogue.
TEST(ZymblesRun, PausePercentReportsDamageAfterTheRun) {
  TempFolder folder;
  folder.Write("zymble.dat", CatalogueImage(1, kIncrementing, NumberedEntries(3)));
  const auto result = RunProgram(ZYMBLES_BIN, folder.Path(), {"/P%"});
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, EntryOutput("Stem1", "Entry number 1"));
  EXPECT_EQ(result.err, expected::kDamaged);
  EXPECT_EQ(folder.Read("zymble.dat").substr(0, 6), "00 2 0");
}

TEST(ZymblesCommandLine, ACatalogueNamedByFileOrFolderFromAnotherFolderIsShownAndMovedOn) {
  TempFolder notes, elsewhere;
  const std::string image = CatalogueImage(1, kIncrementing, NumberedEntries(6));
  notes.Write("zymble.dat", image);
  // The folder the run starts in has a catalogue of its own, which stays as it was.
  elsewhere.Write("zymble.dat", image);
  // Reaches one temporary folder from the other through "..", which works only while the helper
  // makes both under the same parent.
  const std::string relative = "../" + std::filesystem::path(notes.Path()).filename().string();
  const std::vector<std::string> commandLines[] = {
      {notes.File("zymble.dat")}, {notes.Path()}, {relative}, {"./" + relative + "/zymble.dat"}, {"/p0", notes.Path() + "/"}};
  // The number of the entry the next run shows. The five command lines all reach the same
  // catalogue, so it goes from 1 to 6; with six entries the last save is 6 and no wrap disturbs
  // the expected state.
  int n = 1;
  for (const auto& arguments : commandLines) {
    const auto result = RunProgram(ZYMBLES_BIN, elsewhere.Path(), arguments);
    EXPECT_EQ(result.status, 0) << arguments.back();
    EXPECT_EQ(result.err, "") << arguments.back();
    EXPECT_EQ(result.out, EntryOutput("Stem" + std::to_string(n), "Entry number " + std::to_string(n))) << arguments.back();
    ++n;
    EXPECT_EQ(notes.Read("zymble.dat").substr(0, 6), "00 " + std::to_string(n) + " 0") << arguments.back();
  }
  EXPECT_EQ(elsewhere.Read("zymble.dat"), image);
  // A folder whose catalogue has another case, and a catalogue of any name.
  TempFolder upper;
  upper.Write("ZYMBLE.DAT", image);
  upper.Write("cats.bin", image);
  EXPECT_EQ(RunProgram(ZYMBLES_BIN, elsewhere.Path(), {upper.Path()}).out, EntryOutput("Stem1", "Entry number 1"));
  EXPECT_EQ(upper.Read("ZYMBLE.DAT").substr(0, 6), "00 2 0");
  EXPECT_EQ(RunProgram(ZYMBLES_BIN, elsewhere.Path(), {upper.File("cats.bin")}).out, EntryOutput("Stem1", "Entry number 1"));
  EXPECT_EQ(upper.Read("cats.bin").substr(0, 6), "00 2 0");
}

TEST(ZymblesCommandLine, APathThatNamesNothingIsRefusedAndNeverReadAsSwitches) {
  TempFolder folder;
  const std::string image = CatalogueImage(1, kIncrementing, NumberedEntries(3));
  folder.Write("zymble.dat", image);
  // "/share" holds "/S" and "/pics" holds "/P": read as switches they would open the menu or pause.
  const std::string share = folder.File(".local/share/zymbles/zymble.dat");
  const std::string pics = folder.File("var/pics");
  for (const std::string& path : {share, pics, std::string("../no-such-folder/zymble.dat"), std::string("~/typo/share/zymble.dat")}) {
    // The "5" is there for a menu opened by mistake: it would be drawn and left again, and the
    // output check would catch it.
    const auto result = RunProgram(ZYMBLES_BIN, folder.Path(), {path}, "5");
    EXPECT_EQ(result.status, 2) << path;
    EXPECT_EQ(result.out, "") << path << ": no menu, no entry";
    // The path is repeated as it was typed, not resolved, followed by the system's own reason.
    EXPECT_EQ(result.err, "zymbles: " + path + ": " + SystemReason(ENOENT) + "\n");
    EXPECT_EQ(folder.Read("zymble.dat"), image) << path;
  }
  // The folder exists but holds no catalogue: the access message and where it was looked for.
  std::filesystem::create_directories(folder.File("empty"));
  const auto missing = RunProgram(ZYMBLES_BIN, folder.Path(), {"empty"});
  // An existing folder without a catalogue is a failed run, status 1, while a path that names
  // nothing is a refused command line, status 2.
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, expected::kNoAccess + expected::NoCatalogueIn(std::filesystem::canonical(folder.File("empty")).string()));
  // Switch words keep their meaning: the menu opens on "/S" and on "/SETUP" (the "x" ends the
  // pause of "/s/p" at once).
  for (const std::string word : {"/S", "/SETUP", "/s/p"}) {
    const auto menu = RunOnTerminal(folder, {word}, "5x");
    EXPECT_EQ(menu.Status(), 0) << word << ": " << menu.err;
    EXPECT_NE(menu.out.find("Setup Menu"), std::string::npos) << word;
  }
  // Leaving the menu with "5" shows no entry and saves nothing, so after all these runs the state
  // is still the first one.
  EXPECT_EQ(folder.Read("zymble.dat"), image);
}

TEST(ZymblesCommandLine, AWordThatIsNoSwitchAndNamesNothingIsRefusedAndMovesNothing) {
  TempFolder folder;
  const std::string image = CatalogueImage(1, kIncrementing, NumberedEntries(3));
  folder.Write("zymble.dat", image);
  const struct {
    std::vector<std::string> words;
    // Words are quoted as typed, but "/P" and "5" are told joined, as /P5. "/?" is refused after
    // "/S" although it gives the help when it stands alone.
    std::string named;  // in the one line told
  } cases[] = {{{"emty"}, "\"emty\""}, {{"help"}, "\"help\""}, {{"My Notes"}, "\"My Notes\""},
               {{"/P", "5"}, "/P5"}, {{"/X"}, "\"/X\""}, {{"/S", "/?"}, "\"/?\""}};
  for (const auto& c : cases) {
    const auto result = RunProgram(ZYMBLES_BIN, folder.Path(), c.words, "5");
    EXPECT_EQ(result.status, 2) << c.words[0];
    EXPECT_EQ(result.out, "") << c.words[0];
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find(c.named), std::string::npos) << result.err;
    EXPECT_EQ(folder.Read("zymble.dat"), image) << c.words[0];
  }
  const auto help = RunProgram(ZYMBLES_BIN, folder.Path(), {"/?"});
  EXPECT_EQ(help.status, 0);
  // Searching backwards from position 0 can match only at the very start, so this tests that the
  // output begins with the usage line.
  EXPECT_EQ(help.out.rfind("usage: zymbles", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");
  EXPECT_EQ(folder.Read("zymble.dat"), image);
}

TEST(ZymblesMenu, OutputThatIsNoTerminalIsRefusedAtOnceWithoutDrawingOrWaiting) {
  TempFolder folder;
  const std::string image = CatalogueImage(1, kIncrementing, NumberedEntries(3));
  folder.Write("zymble.dat", image);
  for (const testing::Output output : {testing::Output::kPipe, testing::Output::kFull}) {
    testing::Launch launch{{"/S"}, "z4"};
    launch.output = output;
    launch.keepInputOpen = true;  // a menu that waited for keys would wait out the deadline
    const auto start = std::chrono::steady_clock::now();
    const testing::Outcome outcome = testing::Run(folder.Path(), launch);
    // Catches a menu that waits for a while and then gives up, which would not show as a timeout.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    EXPECT_FALSE(outcome.timedOut);
    EXPECT_EQ(outcome.Status(), 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err, "zymbles: the setup menu needs a terminal; standard output is a file or a pipe\n");
    EXPECT_EQ(folder.Read("zymble.dat"), image);
  }
}

TEST(ZymblesRun, RandomMethodStoresAnEntryOfTheCatalogue) {
  TempFolder folder;
  folder.Write("zymble.dat", CatalogueImage(5, kRandom, NumberedEntries(10)));
  // The method may pick the same entry twice, so only the range is checked, never that the number
  // changed.
  for (int run = 0; run < 3; ++run) {
    ASSERT_EQ(RunProgram(ZYMBLES_BIN, folder.Path(), {}).status, 0);
    const std::string state = folder.Read("zymble.dat").substr(0, 6);
    // A one-digit entry sits at index 3, as in "00 7 2". A state that does not begin with "00",
    // such as "0 10 2", has two digits, read from index 2. Either way the method starts at index
    // 4.
    const int entry = std::stoi(state.substr(0, 2) == "00" ? state.substr(3, 1) : state.substr(2, 2));
    EXPECT_GE(entry, 1);
    EXPECT_LE(entry, 10);
    EXPECT_EQ(state.substr(4), " 2");
  }
}

}  // namespace
}  // namespace zymbles
