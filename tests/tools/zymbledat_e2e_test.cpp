// zymbledat end to end, building and stating catalogues: the built tool on sources and catalogues in temporary folders.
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

// Each source line with the code page 437 codes it stands for.
const struct {
  std::string line;
  // The expected bytes, one per character. Letters after a code are written as codes too where
  // they are hex digits: in "l\x82\x65" a plain e would be read as part of the escape before it.
  // The rows with code 0 need the s suffix, or the string would end at the first NUL. Two rows
  // fill a field to its limit: "Thunderstorm-" has 13 characters, and 65 equals signs plus 6
  // blocks make 71.
  std::string stem, description;
} kSourceTable[] = {
    {"Café-\tCrème brûlée, naïve façade, Ångström, señor",
     "Caf\x82-", "Cr\x8Ame br\x96l\x82\x65, na\x8Bve fa\x87\x61\x64\x65, \x8Fngstr\x94m, se\xA4or"},
    {"☺☻♥♦♣♠•◘○◙♂♀♪\t♫☼►◄↕‼¶§▬↨↑↓→←∟↔▲▼⌂",
     "\x01\x02\x03\x04\x05\x06\x07\x08\x09\x0A\x0B\x0C\x0D",
     "\x0E\x0F\x10\x11\x12\x13\x14\x15\x16\x17\x18\x19\x1A\x1B\x1C\x1D\x1E\x1F\x7F"},
    {"Thunderstorm-\t" + std::string(65, '=') + "░▒▓█▄▀", "Thunderstorm-", std::string(65, '=') + "\xB0\xB1\xB2\xDB\xDC\xDF"},
    {"Maths-\tαßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■",
     "Maths-", "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE"},
    {"A␀\t␀ leading and trailing ␀", "A\0"s, "\0 leading and trailing \0"s},
    {"  Indented\t", "  Indented", ""},
};

// Every row ends in a newline, the last one too, because the list command ends each line so and
// the tests compare the two texts byte for byte.
std::string TableSource() {
  std::string source;
  for (const auto& row : kSourceTable) source += row.line + "\n";
  return source;
}

// Keeps the order of the table, since an entry's number is its place in the source.
Entries TableEntries() {
  Entries entries;
  for (const auto& row : kSourceTable) entries.emplace_back(row.stem, row.description);
  return entries;
}

// A round trip through the tool: source to catalogue, catalogue to listing, listing to a second
// catalogue. It can be exact because the table holds no comments or blank lines, which a build
// would drop.
TEST(ZymbledatBuild, ListGivesTheSourceBackAndTheFileHoldsExactlyTheEntries) {
  TempFolder folder;
  folder.Write("src.txt", TableSource());
  const RunResult built = Tool(folder, {"build", "src.txt"});
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(built.err, "");
  // With no earlier catalogue to take a state from, the build starts at entry 1, incrementing.
  // Comparing the whole file also catches stray bytes after the last entry.
  EXPECT_EQ(folder.Read("zymble.dat"), CatalogueImage(1, kIncrementing, TableEntries()));
  // The set names everything in the folder, so a temporary file left by the build would fail here.
  EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"src.txt", "zymble.dat"}));

  const RunResult listed = Tool(folder, {"list"});
  EXPECT_EQ(listed.status, 0);
  EXPECT_EQ(listed.err, "");
  EXPECT_EQ(listed.out, TableSource());

  // The listing built again from standard input gives the same file, byte for byte.
  EXPECT_EQ(Tool(folder, {"build", "-o", "again.dat", "-"}, listed.out).status, 0);
  // Codes 9 and 10 in the second row come through the listing as symbols; as a raw TAB and newline
  // they would split the line and this second build would differ.
  EXPECT_EQ(folder.Read("again.dat"), folder.Read("zymble.dat"));
}

// Runs every bad source twice, over an existing catalogue and in a folder without one, as a
// refusal must neither alter the old file nor leave a new one.
TEST(ZymbledatBuild, RefusesABadSourceAndWritesNothing) {
  std::string tooMany;
  for (int i = 0; i <= kMaxStoredEntry; ++i) tooMany += "s\td\n";
  const struct {
    std::vector<std::string> arguments;
    // Always written to src.txt, and also sent as standard input when the second argument is "-".
    // The missing.txt case leaves it unread.
    std::string source;
    // The whole of standard error, so an extra message fails the case as well.
    std::string err;
  } cases[] = {
      {{"build", "src.txt"}, "Fine-\tok\n" + std::string(14, 's') + "\tx\n", "src.txt:2: the stem has 14 characters; at most 13 fit\n"},
      {{"build", "src.txt"}, "x\t" + std::string(75, 'd') + "\n", "src.txt:1: the description has 75 characters; at most 71 fit\n"},
      {{"build", "src.txt"}, "# no tab below\nStem only\n", "src.txt:2: no TAB between the stem and the description\n"},
      {{"build", "src.txt"}, "a\tb\tc\n",
       "src.txt:1: a second TAB in the description (character 2); only one TAB, the one after the stem, may stand in a line\n"},
      {{"build", "src.txt"}, "Euro\t5 €\n", "src.txt:1: U+20AC \"€\" in the description (character 3) is not a character of code page 437\n"},
      {{"build", "src.txt"}, "No\xC2\xA0" "break\tx\n",
       "src.txt:1: U+00A0, the no-break space in the stem (character 3), is code 255, which a catalogue cannot store\n"},
      {{"build", "src.txt"}, "Latin-1 caf\xE9\tx\n", "src.txt:1: bytes that are not UTF-8 in the stem (character 12)\n"},
      {{"build", "src.txt"}, "Bell\t\x07\n", "src.txt:1: U+0007 in the description (character 1) is not a character of code page 437\n"},
      {{"build", "src.txt"}, "# nothing but a comment\n\n", "src.txt: no entries; a catalogue needs at least one\n"},
      {{"build", "src.txt"}, tooMany, "src.txt:10000: one entry too many: a catalogue holds at most 9999\n"},
      {{"build", "-"}, "a\n", "(standard input):1: no TAB between the stem and the description\n"},
      {{"build", "--entry", "3", "src.txt"}, "a\tb\nc\td\n",
       "zymbledat: --entry 3 is outside 1 to 2, the entries of src.txt; nothing written\n"},
      {{"build", "missing.txt"}, "a\tb\n", "zymbledat: missing.txt: " + SystemReason(ENOENT) + "\n"},
  };
  // Entry 2 and decrementing differ from the state of a fresh build, so a header rewritten with
  // defaults would show. Its 3 entries matter to the --entry 3 case: the number would fit this
  // catalogue, but the limit comes from the 2 entries of the new source.
  const std::string existing = CatalogueImage(2, kDecrementing, NumberedEntries(3));
  for (const bool withCatalogue : {true, false}) {
    for (const auto& c : cases) {
      TempFolder folder;
      folder.Write("src.txt", c.source);
      if (withCatalogue) folder.Write("zymble.dat", existing);
      // Standard input only for "-": a tool that never reads it must not be written to.
      const bool fromInput = c.arguments[1] == "-";
      // Every case has at least two arguments, so index 1 can be read without a check.
      const RunResult result = Tool(folder, c.arguments, fromInput ? c.source : "");
      EXPECT_EQ(result.status, 1) << c.err;
      EXPECT_EQ(result.err, c.err);
      EXPECT_EQ(result.out, "");
      if (withCatalogue) {
        EXPECT_EQ(folder.Read("zymble.dat"), existing) << c.err;
        // Besides the unchanged bytes, no half-written or temporary file may stay beside the
        // catalogue.
        EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"src.txt", "zymble.dat"})) << c.err;
      } else {
        EXPECT_EQ(NamesIn(folder), std::set<std::string>{"src.txt"}) << c.err;
      }
    }
  }
}

// The steps run in one folder and build on each other: each rebuild takes its starting state from
// the catalogue the step before it left, so their order is part of the test.
TEST(ZymbledatBuild, RebuildKeepsThePositionWhileItFits) {
  TempFolder folder;
  // Writes the same stems and descriptions as NumberedEntries(n), which lets the entries be
  // compared with a generated image below.
  const auto source = [](int n) {
    std::string text;
    for (int i = 1; i <= n; ++i) text += "Stem" + std::to_string(i) + "\tEntry number " + std::to_string(i) + "\n";
    return text;
  };
  const struct {
    int entries;
    // Placed between the command and the source name. Both spellings occur, "--entry 4" and
    // "--entry=3".
    std::vector<std::string> switches;
    // The state after the step. Entry 4 is kept at 7 entries and at exactly 4; at 3 it is out of
    // range, and then the method goes back to incrementing together with the entry. A switch
    // changes only its own value, so --entry=3 leaves the method decrementing.
    std::string state;
  } steps[] = {
      {5, {}, "entries: 5\ncurrent: 1\nmethod: incrementing\n"},
      {5, {"--entry", "4", "--method", "random"}, "entries: 5\ncurrent: 4\nmethod: random\n"},
      {7, {}, "entries: 7\ncurrent: 4\nmethod: random\n"},  // the source grew: the place is kept
      {4, {}, "entries: 4\ncurrent: 4\nmethod: random\n"},
      {3, {}, "entries: 3\ncurrent: 1\nmethod: incrementing\n"},  // entry 4 no longer fits
      {3, {"--method=decrementing"}, "entries: 3\ncurrent: 1\nmethod: decrementing\n"},
      {3, {"--entry=3"}, "entries: 3\ncurrent: 3\nmethod: decrementing\n"},
  };
  for (const auto& step : steps) {
    folder.Write("src.txt", source(step.entries));
    std::vector<std::string> arguments = {"build"};
    arguments.insert(arguments.end(), step.switches.begin(), step.switches.end());
    arguments.push_back("src.txt");
    // Stops the test on a failure, as the later steps would start from the wrong catalogue.
    ASSERT_EQ(Tool(folder, arguments).status, 0);
    // A second run reads the state back, so this checks what the file holds, not what the build
    // had in memory.
    EXPECT_EQ(Tool(folder, {"state"}).out, step.state);
    // Cuts off the header record on both sides, since its state differs from step to step. The 1
    // and 0 given to CatalogueImage are therefore never compared.
    EXPECT_EQ(folder.Read("zymble.dat").substr(kRecordLength), CatalogueImage(1, 0, NumberedEntries(step.entries)).substr(kRecordLength));
  }
}

// The default name is matched without regard to case, and the file found keeps its own spelling.
TEST(ZymbledatBuild, UpdatesACatalogueNamedInAnotherCaseInPlace) {
  TempFolder folder;
  // Entry 2 still fits the new source of 2 entries, so both it and the random method must survive
  // the rebuild.
  folder.Write("ZYMBLE.DAT", CatalogueImage(2, kRandom, NumberedEntries(3)));
  folder.Write("src.txt", "One\t1\nTwo\t2\n");
  ASSERT_EQ(Tool(folder, {"build", "src.txt"}).status, 0);
  // A zymble.dat beside ZYMBLE.DAT would mean that the build had missed the old catalogue and its
  // state.
  EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"ZYMBLE.DAT", "src.txt"}));
  EXPECT_EQ(folder.Read("ZYMBLE.DAT"), CatalogueImage(2, kRandom, {{"One", "1"}, {"Two", "2"}}));
}

TEST(ZymbledatBuild, ReplacesALinkedCatalogueWhereItLivesAndKeepsTheLink) {
  TempFolder folder;
  std::filesystem::create_directory(folder.File("store"));
  folder.Write("store/real.dat", CatalogueImage(1, kIncrementing, NumberedEntries(3)));
  // A relative target is resolved from the folder that holds the link, not from the working
  // folder.
  std::filesystem::create_symlink("store/real.dat", folder.File("zymble.dat"));
  folder.Write("src.txt", "One\t1\nTwo\t2\n");
  ASSERT_EQ(Tool(folder, {"build", "src.txt"}).status, 0);
  // is_symlink looks at the link itself. A new file renamed over zymble.dat would give the right
  // contents under that name, yet destroy the link and leave store/real.dat old.
  EXPECT_TRUE(std::filesystem::is_symlink(folder.File("zymble.dat")));
  EXPECT_EQ(folder.Read("store/real.dat"), CatalogueImage(1, kIncrementing, {{"One", "1"}, {"Two", "2"}}));
  EXPECT_EQ(NamesIn(folder), (std::set<std::string>{"store", "src.txt", "zymble.dat"}));
}

// First a plain state, then a change with both switches, then refusals on the changed file. The
// last two depend on that order, because the refused runs are compared with the bytes the change
// left.
TEST(ZymbledatState, PrintsTheStateAndWritesOnlyTheHeader) {
  TempFolder folder;
  const std::string image = CatalogueImage(3, kIncrementing, NumberedEntries(12));
  folder.Write("zymble.dat", image);
  const RunResult shown = Tool(folder, {"state"});
  EXPECT_EQ(shown.status, 0);
  EXPECT_EQ(shown.out, "entries: 12\ncurrent: 3\nmethod: incrementing\n");

  // Entry 12 is the highest that fits; 13 below is the first that does not.
  const RunResult changed = Tool(folder, {"state", "zymble.dat", "--entry", "12", "--method", "decrementing"});
  EXPECT_EQ(changed.status, 0) << changed.err;
  EXPECT_EQ(changed.out, "entries: 12\ncurrent: 12\nmethod: decrementing\n");
  const std::string after = folder.Read("zymble.dat");
  const CatalogueRecord header = EncodeHeader(12, kDecrementing);
  // The length is passed because the record is fixed-size bytes, not text ended by a NUL.
  EXPECT_EQ(after.substr(0, kRecordLength), std::string(header.bytes.data(), kRecordLength));
  // Everything past the first record must be as it was, which shows that changing the state does
  // not rewrite the entries.
  EXPECT_EQ(after.substr(kRecordLength), image.substr(kRecordLength));

  const struct {
    // "-1" follows --entry as its value: it is refused for its range and not taken for another
    // switch.
    std::vector<std::string> arguments;
    std::string err;
  } refused[] = {
      {{"state", "--entry", "13"}, "zymbledat: --entry 13 is outside 1 to 12; nothing written\n"},
      {{"state", "--entry", "0"}, "zymbledat: --entry 0 is outside 1 to 12; nothing written\n"},
      {{"state", "--entry", "-1"}, "zymbledat: --entry -1 is outside 1 to 12; nothing written\n"},
  };
  for (const auto& c : refused) {
    const RunResult result = Tool(folder, c.arguments);
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, c.err);
    // The file still holds entry 12 and decrementing, so a refused number has not been clamped or
    // partly stored.
    EXPECT_EQ(folder.Read("zymble.dat"), after);
  }
}

// Two kinds of bad header. "00 9 7" gives numbers that are out of range, so they can be shown, and
// each switch can mend one of them. "9E99 0" cannot be read at all, so no value can be kept and a
// repair needs both switches.
TEST(ZymbledatState, ShowsADamagedHeaderAndRepairsItOnlyWithASoundState) {
  // Two sound entries without their header; each case puts its own header in front.
  const std::string entries = CatalogueImage(1, kIncrementing, NumberedEntries(2)).substr(kRecordLength);
  const struct {
    // The state text that HeaderWithState turns into a full header record.
    std::string header;
    std::vector<std::string> arguments;
    int status;
    std::string out, err;
    // Whether the run may change the file. A repair is written only if the entry and the method
    // are both good afterwards: --entry 1 alone still leaves method 7, and --method random alone
    // still leaves entry 9.
    bool written;
  } cases[] = {
      {"00 9 7", {"state"}, 1, "entries: 2\ncurrent: 9\nmethod: 7\n",
       "zymbledat: zymble.dat: the saved state is out of range, which zymbles reports as damage\n", false},
      {"00 9 7", {"state", "--entry", "1"}, 1, "",
       "zymbledat: the saved method, 7, is not 0, 1 or 2; give --method; nothing written\n", false},
      {"00 9 7", {"state", "--method", "random"}, 1, "", "zymbledat: the saved entry 9 is outside 1 to 2; nothing written\n",
       false},
      {"00 9 7", {"state", "--entry", "2", "--method", "random"}, 0, "entries: 2\ncurrent: 2\nmethod: random\n", "", true},
      {"9E99 0", {"state"}, 1, "",
       "zymbledat: zymble.dat: not a catalogue: the header's entry number or method cannot be read as a number\n", false},
      {"9E99 0", {"state", "--entry", "2"}, 1, "",
       "zymbledat: the header of zymble.dat cannot be read; give both --entry and --method to write a new one; nothing "
       "written\n",
       false},
      {"9E99 0", {"state", "--method", "random", "--entry", "2"}, 0, "entries: 2\ncurrent: 2\nmethod: random\n", "", true},
  };
  // One record serves both cases that write, since each ends at entry 2 with the random method.
  const CatalogueRecord repaired = EncodeHeader(2, kRandom);
  for (const auto& c : cases) {
    TempFolder folder;
    const std::string image = testing::HeaderWithState(c.header) + entries;
    folder.Write("zymble.dat", image);
    const RunResult result = Tool(folder, c.arguments);
    // Several cases share a header, so the number of arguments helps to tell them apart in a
    // failure.
    EXPECT_EQ(result.status, c.status) << c.header << " " << c.arguments.size();
    EXPECT_EQ(result.out, c.out);
    EXPECT_EQ(result.err, c.err);
    // A repair replaces the first record and keeps the entries; any other run must leave the bad
    // header exactly as it was, the plain state command included.
    EXPECT_EQ(folder.Read("zymble.dat"), c.written ? std::string(repaired.bytes.data(), kRecordLength) + entries : image);
  }
}

// Either switch alone writes the header: the one given changes, the other keeps its saved value.
TEST(ZymbledatState, EitherSwitchAloneWritesTheHeader) {
  // Entry 3 and decrementing both differ from a fresh build's state, so a value reset instead of
  // kept would be noticed.
  const std::string image = CatalogueImage(3, kDecrementing, NumberedEntries(5));
  const struct {
    std::vector<std::string> arguments;
    // The entry and method expected in the header after the run, one of them taken from the switch
    // and the other from the image above.
    std::int16_t entry;
    std::int16_t method;
    std::string out;
  } cases[] = {
      {{"state", "--method", "random"}, 3, kRandom, "entries: 5\ncurrent: 3\nmethod: random\n"},
      {{"state", "--method=incrementing"}, 3, kIncrementing, "entries: 5\ncurrent: 3\nmethod: incrementing\n"},
      {{"state", "--entry", "5"}, 5, kDecrementing, "entries: 5\ncurrent: 5\nmethod: decrementing\n"},
      {{"state", "zymble.dat", "--entry=1"}, 1, kDecrementing, "entries: 5\ncurrent: 1\nmethod: decrementing\n"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    folder.Write("zymble.dat", image);
    const RunResult result = Tool(folder, c.arguments);
    EXPECT_EQ(result.status, 0) << c.arguments[1] << ": " << result.err;
    EXPECT_EQ(result.out, c.out);
    const CatalogueRecord header = EncodeHeader(c.entry, c.method);
    const std::string after = folder.Read("zymble.dat");
    EXPECT_EQ(after.substr(0, kRecordLength), std::string(header.bytes.data(), kRecordLength)) << c.arguments[1];
    // Comparing inside EXPECT_TRUE makes a failure print the short message rather than both sets
    // of records.
    EXPECT_TRUE(after.substr(kRecordLength) == image.substr(kRecordLength)) << c.arguments[1] << ": the entries changed";
    // Reading the file in a new run shows that the printed state was also the stored one.
    EXPECT_EQ(Tool(folder, {"state"}).out, c.out) << c.arguments[1] << ": read back";
  }
}

// Holds the catalogue's lock, starts a writer, sees it wait with the file untouched, then lets it
// go on. Both commands that write are tried.
TEST(ZymbledatWrites, WaitForTheLockThatTheProgramTakes) {
  // The test has to see that a process is blocked on a lock; where the system does not show that,
  // it is skipped rather than guessed from timing.
  if (!testing::ShowsLockWaiters()) GTEST_SKIP() << testing::kNoLockWaiters;
  const struct {
    std::vector<std::string> arguments;
    std::string header;  // the first characters once the write is done
  } cases[] = {
      {{"state", "--entry", "2"}, "00 2 0"},
      {{"build", "--method", "random", "src.txt"}, "00 1 2"},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    folder.Write("zymble.dat", CatalogueImage(1, kIncrementing, NumberedEntries(3)));
    folder.Write("src.txt", "a\tb\nc\td\n");
    // flock needs no write access, so reading is enough even for an exclusive lock. O_CLOEXEC
    // keeps the locked descriptor from passing into a program started by exec.
    const int fd = open(folder.File("zymble.dat").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    // Taken before the writer starts, so that the writer cannot get in first.
    ASSERT_EQ(flock(fd, LOCK_EX), 0);
    Launch launch;
    launch.arguments = c.arguments;
    launch.program = ZYMBLEDAT_BIN;
    // Started without waiting for its end. Tool returns only with a finished result, and here the
    // writer cannot finish until this test gives up the lock.
    testing::Child writer = testing::Start(folder.Path(), launch);
    // One limit for the whole exchange: the wait for the lock and the wait for the writer's end
    // share it.
    const auto deadline = testing::SteadyClock::now() + testing::kDeadline;
    // A failure here does not leave the test, so the unlocking and reaping below still take place.
    EXPECT_TRUE(testing::AwaitWaitingForLock(writer.pid, testing::InodeOf(folder.File("zymble.dat")), deadline))
        << c.arguments[0] << " never waited for the lock";
    // "00 1 0" is the starting state, entry 1 and method 0. Any other text would mean that the
    // writer had written before it held the lock.
    EXPECT_EQ(folder.Read("zymble.dat").substr(0, 6), "00 1 0") << c.arguments[0];
    // Must come before Reap, which would otherwise wait for a writer that is itself waiting for
    // this lock.
    flock(fd, LOCK_UN);
    Outcome outcome;
    testing::Reap(writer, outcome, deadline);
    close(fd);
    EXPECT_EQ(outcome.Status(), 0) << outcome.err;
    // The last two numbers are entry and method: --entry 2 turns "00 1 0" into "00 2 0", and
    // --method random turns it into "00 1 2".
    EXPECT_EQ(folder.Read("zymble.dat").substr(0, 6), c.header);
  }
}

TEST(ZymbledatCheck, NamesTheDamagedEntryAndListShowsTheOthers) {
  TempFolder folder;
  std::string image = CatalogueImage(1, kIncrementing, NumberedEntries(4));
  // The header is record 0, so entry n starts at n times kRecordLength, with the stem first and
  // the description after kNameLength bytes. Offset 5 counts from 0 and the message from 1, hence
  // character 6.
  image[3 * kRecordLength + kNameLength + 5] = '\xFF';  // entry 3, description character 6
  folder.Write("zymble.dat", image);

  const RunResult checked = Tool(folder, {"check"});
  EXPECT_EQ(checked.status, 1);
  EXPECT_EQ(checked.out, "entry 3: the description holds a byte (255) that cannot be unscrambled, at character 6\n");

  const RunResult listed = Tool(folder, {"list"});
  EXPECT_EQ(listed.status, 1);
  // The damaged entry is left out and the sound ones still go to standard output, while status 1
  // tells a script that the listing is incomplete.
  EXPECT_EQ(listed.out, "Stem1\tEntry number 1\nStem2\tEntry number 2\nStem4\tEntry number 4\n");
  EXPECT_EQ(listed.err, "entry 3: holds a byte (255) that cannot be unscrambled; not listed\n");

  // An entry of blanks alone lists as a line that a build skips: listed, and told.
  Entries withBlank = NumberedEntries(2);
  // Such an entry can be stored but not rebuilt from its listing: the line is a lone TAB, which a
  // build passes over, so later entries would move up by one.
  withBlank.push_back({"", ""});
  folder.Write("zymble.dat", CatalogueImage(1, kIncrementing, withBlank));
  const RunResult blank = Tool(folder, {"list"});
  EXPECT_EQ(blank.status, 1);
  EXPECT_EQ(blank.out, "Stem1\tEntry number 1\nStem2\tEntry number 2\n\t\n");
  EXPECT_EQ(blank.err, "entry 3: the stem and the description are blank, so a build of this listing would skip its line\n");

  // The state is at the upper edge of its range, entry 4 of 4, which check must accept without a
  // word.
  folder.Write("zymble.dat", CatalogueImage(4, kRandom, NumberedEntries(4)));
  const RunResult clean = Tool(folder, {"check", "zymble.dat"});
  EXPECT_EQ(clean.status, 0);
  EXPECT_EQ(clean.out, "");
}

// Follows a built catalogue into the zymbles program. The build leaves entry 1 current and the
// first run must show the first row, so the program moves on after showing an entry, not before.
TEST(ZymbledatBuild, TheProgramShowsABuiltCatalogueAsWritten) {
  TempFolder folder;
  folder.Write("src.txt", TableSource());
  ASSERT_EQ(Tool(folder, {"build", "src.txt"}).status, 0);
  // Each run shows the next entry: the source line's characters, code 0 as a blank.
  for (const auto& row : kSourceTable) {
    const std::size_t tab = row.line.find('\t');
    // Turns the visible sign for code 0 into the blank that the program prints. The sign takes 3
    // bytes in UTF-8, which is why 3 are replaced; each pass removes one, so the loop ends.
    auto shown = [](std::string text) {
      for (std::size_t at; (at = text.find("␀")) != std::string::npos;) text.replace(at, 3, " ");
      return text;
    };
    std::string stem = shown(row.line.substr(0, tab));
    const std::string description = shown(row.line.substr(tab + 1));
    // Counted from the code page 437 form, where a character is one byte. The UTF-8 text has 2 or
    // 3 bytes for many characters and would give too few blanks. The empty description of the last
    // row gets kTextLength of them.
    const std::size_t descriptionBlanks = kTextLength - row.description.size();
    const RunResult run = RunProgram(ZYMBLES_BIN, folder.Path(), {});
    EXPECT_EQ(run.status, 0) << run.err;
    // The stem stands unpadded before ZYMBLE, and the 15 blanks after the arrow do not vary with
    // its length.
    EXPECT_EQ(run.out, "\n<-= " + stem + "ZYMBLE =->" + std::string(15, ' ') + "\n" + description +
                           std::string(descriptionBlanks, ' ') + "\n");
  }
}

TEST(ZymbledatBuild, FitWritesGreekAndCyrillicAndCountsWhatHasNoFormByScript) {
  TempFolder folder;
  // The third line holds only TABs and a space, so it is skipped as blank and its second TAB is no
  // error.
  folder.Write("src.txt", "Greek\tμικρό καλημέρα\nRussian\tДобрый день, мир\n\t \t\nOthers\t中文 😀\n");
  const RunResult built = Tool(folder, {"build", "--fit", "src.txt"});
  EXPECT_EQ(built.status, 0) << built.err;
  // Takes only the closing summary, which follows the warnings for single characters. The 27 are
  // 11 Greek letters, 13 Cyrillic ones and the 3 that became "?". The letter alpha is not counted,
  // as code page 437 has it; the Greek mu is, because it becomes the micro sign.
  EXPECT_EQ(built.err.substr(built.err.rfind("src.txt: cut")),
            "src.txt: cut no stems and no descriptions, replaced 27 characters; no form, so \"?\", for 2 CJK, 1 emoji\n");
  EXPECT_EQ(Tool(folder, {"list"}).out,
            "Greek\t\u00B5ikr\u00F3 k\u03B1li\u00B5\u03B5r\u03B1\nRussian\tDobryy den', mir\nOthers\t?? ?\n");

  // UTF-16 is refused in one line, nothing written.
  TempFolder utf16;
  // The length is explicit because every second byte is NUL: 2 bytes of byte order mark and 6
  // characters of 2 bytes make 14. The digit is written \x31 since "\01" would be read as a single
  // octal escape.
  utf16.Write("src.txt", std::string("\xFF\xFEO\0n\0e\0\t\0\x31\0\n\0", 14));
  const RunResult refused = Tool(utf16, {"build", "--fit", "src.txt"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err, "src.txt: UTF-16: convert it to UTF-8 (iconv -f UTF-16 -t UTF-8), then build that\n");
  EXPECT_EQ(NamesIn(utf16), std::set<std::string>{"src.txt"});
}

TEST(ZymbledatBuild, FitWarnsOfEachChangeAndTheCatalogueChecksClean) {
  TempFolder folder;
  // Summaries as real package lists give them: long names, typographic punctuation.
  const std::string source =
      "python3-django-filter\tfilter Django QuerySets based on user selections \u2014 Python 3\n"
      "python3-django-filters\tthe same, one more letter\n"
      "# a comment stays a comment\n"
      "fonts-hand\thandheld device font with extensive style and language support (fallback)\n"
      "euro\tprices in \u20AC, \u201Cquoted\u201D\u2026\n"
      "plain\tnothing to change here\n";
  folder.Write("src.txt", source);
  // Line numbers count the comment, so the line after it is 4. Stems are cut at 13 characters even
  // when two become the same, while the description is cut after a whole word: 73 characters
  // become 62, not 71. Positions refer to the source, so the quote stays at character 14 although
  // "EUR" before it is longer than the sign it replaces.
  const std::string warnings =
      "src.txt:1: cut the stem \"python3-django-filter\" to \"python3-djang\"\n"
      "src.txt:1: replaced U+2014 \"\u2014\" with \"-\" in the description (character 50)\n"
      "src.txt:2: cut the stem \"python3-django-filters\" to \"python3-djang\"\n"
      "src.txt:4: cut the description \"handheld device font with extensive style and language support "
      "(fallback)\" to \"handheld device font with extensive style and language support\"\n"
      "src.txt:5: replaced U+20AC \"\u20AC\" with \"EUR\" in the description (character 11)\n"
      "src.txt:5: replaced U+201C \"\u201C\" with \"\"\" in the description (character 14)\n"
      "src.txt:5: replaced U+201D \"\u201D\" with \"\"\" in the description (character 21)\n"
      "src.txt:5: replaced U+2026 \"\u2026\" with \"...\" in the description (character 22)\n"
      "src.txt: cut 2 stems and 1 description, replaced 5 characters\n";
  const RunResult built = Tool(folder, {"build", "--fit", "src.txt"});
  EXPECT_EQ(built.status, 0) << built.err;
  EXPECT_EQ(built.out, "");
  EXPECT_EQ(built.err, warnings);
  // The comment line is gone, and both entries with the stem "python3-djang" are kept, each with
  // its own description.
  EXPECT_EQ(Tool(folder, {"list"}).out,
            "python3-djang\tfilter Django QuerySets based on user selections - Python 3\n"
            "python3-djang\tthe same, one more letter\n"
            "fonts-hand\thandheld device font with extensive style and language support\n"
            "euro\tprices in EUR, \"quoted\"...\n"
            "plain\tnothing to change here\n");
  const RunResult checked = Tool(folder, {"check"});
  EXPECT_EQ(checked.status, 0) << checked.out;
  EXPECT_EQ(checked.out, "");

  // Without --fit the same source is refused, every fault of each line told, nothing written.
  TempFolder strict;
  strict.Write("src.txt", source);
  const RunResult refused = Tool(strict, {"build", "src.txt"});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.err,
            "src.txt:1: the stem has 21 characters; at most 13 fit\n"
            "src.txt:1: U+2014 \"\u2014\" in the description (character 50) is not a character of code page 437\n"
            "src.txt:2: the stem has 22 characters; at most 13 fit\n"
            "src.txt:4: the description has 73 characters; at most 71 fit\n"
            "src.txt:5: U+20AC \"\u20AC\" in the description (character 11) is not a character of code page 437\n"
            "src.txt:5: U+201C \"\u201C\" in the description (character 14) is not a character of code page 437\n"
            "src.txt:5: U+201D \"\u201D\" in the description (character 21) is not a character of code page 437\n"
            "src.txt:5: U+2026 \"\u2026\" in the description (character 22) is not a character of code page 437\n");
  EXPECT_EQ(NamesIn(strict), std::set<std::string>{"src.txt"});

  // A source with nothing to fit says so; a fault --fit cannot mend still refuses it.
  TempFolder clean;
  clean.Write("src.txt", "One\t1\n");
  // This build also writes zymble.dat, which is why that name is expected in the folder at the
  // end.
  EXPECT_EQ(Tool(clean, {"build", "--fit", "src.txt"}).err, "src.txt: cut no stems and no descriptions, replaced no characters\n");
  // The long stem and the dash could be fitted, but the second TAB could not. The refusal reports
  // that alone, without warnings about changes that were never stored.
  const RunResult unmendable = Tool(clean, {"build", "--fit", "-o", "x.dat", "-"}, "long\u2014stem-of-a-line\tx\ty\n");
  EXPECT_EQ(unmendable.status, 1);
  EXPECT_EQ(unmendable.err,
            "(standard input):1: a second TAB in the description (character 2); only one TAB, the one after the stem, may "
            "stand in a line\n");
  EXPECT_EQ(NamesIn(clean), (std::set<std::string>{"src.txt", "zymble.dat"}));
}

}  // namespace
}  // namespace zymbles
