// The main sequence in memory: the normal run, the pause, the command tail and the ways a run ends.
#include "main/program.h"

#include <gtest/gtest.h>

#include "catalogue/catalogue_format.h"
#include "errors/error_trap.h"
#include "errors/expected_messages.h"
#include "support/memory_file_system.h"
#include "support/memory_screen.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"
#include "support/catalogue_images.h"

namespace zymbles {
namespace {

using testing::CatalogueImage;
using testing::NumberedEntries;

struct MemoryRun {
  MemoryFileSystem files;
  MemoryScreen screen;
  ScriptedKeyboard keyboard;
  FixedClock clock{"10:20:30"};
  Services services{files, screen, keyboard, clock};
  std::shared_ptr<MemoryFileImage> file;

  explicit MemoryRun(const std::string& image, bool writable = true) { file = files.Add("zymble.dat", image, writable); }
  int Main(std::string_view tail) { return zymbles::Main(tail, services); }
  std::string State() const { return file->bytes.substr(0, 6); }
};

TEST(CommandTail, JoinsArgumentsAndUpperCases) {
  EXPECT_EQ(CommandTail({}), "");
  EXPECT_EQ(CommandTail({"/s", "/p5"}), "/S /P5");
  EXPECT_EQ(CommandTail({"", " x", "é"}), "X \xc3\xa9");
}

TEST(Main, NormalRunShowsTheEntryAndSavesTheNext) {
  const std::string image = CatalogueImage(3, kIncrementing, NumberedEntries(10));
  MemoryRun run(image);
  EXPECT_EQ(run.Main(""), 0);
  EXPECT_EQ(run.screen.printed, "\n<-= Stem3ZYMBLE =->" + std::string(15, ' ') + "\nEntry number 3" + std::string(57, ' ') + "\n");
  EXPECT_EQ(run.State(), "00 4 0");
  EXPECT_EQ(run.file->bytes.substr(kRecordLength), image.substr(kRecordLength));
  EXPECT_FALSE(run.file->locked);
  EXPECT_TRUE(run.screen.messages.empty());
  EXPECT_EQ(run.keyboard.sleeps, 0);
}

TEST(Main, SuccessiveRunsWalkThroughTheCatalogue) {
  const struct {
    int method;
    const char* states[4];
  } cases[] = {
      {kIncrementing, {"00 2 0", "00 3 0", "00 1 0", "00 2 0"}},
      {kDecrementing, {"00 3 1", "00 2 1", "00 1 1", "00 3 1"}},
  };
  for (const auto& c : cases) {
    MemoryRun run(CatalogueImage(1, c.method, NumberedEntries(3)));
    for (const char* state : c.states) {
      ASSERT_EQ(run.Main(""), 0);
      EXPECT_EQ(run.State(), state);
    }
  }
  // Random: entry 5 of 10 at second 30 gives 7.
  MemoryRun random(CatalogueImage(5, kRandom, NumberedEntries(10)));
  EXPECT_EQ(random.Main(""), 0);
  EXPECT_EQ(random.State(), "00 7 2");
}

TEST(Main, FailuresEndWithTheirMessageAndStatusOne) {
  const std::string fine = CatalogueImage(1, kIncrementing, NumberedEntries(2));
  std::string damagedByte = fine;
  damagedByte[kRecordLength] = '\xff';
  const struct {
    const char* what;
    std::string image;
    bool writable;
    std::string messageStart;
    bool shown;
  } cases[] = {
      {"damaged state", testing::HeaderWithState("00 3 0") + fine.substr(kRecordLength), true,
       expected::kStateDamaged, false},
      {"byte 255", damagedByte, true, "An unexpected error has occured (code # 5 )", false},
      {"read-only", fine, false, "Unable to access ZYMBLE.DAT", true},
      {"overflow", testing::HeaderWithState("1E99 0") + fine.substr(kRecordLength), true,
       "An unexpected error has occured (code # 6 )", false},
  };
  for (const auto& c : cases) {
    MemoryRun run(c.image, c.writable);
    EXPECT_EQ(run.Main("/P"), 1) << c.what;
    EXPECT_EQ(run.screen.messages.substr(0, c.messageStart.size()), c.messageStart) << c.what;
    EXPECT_EQ(run.file->bytes, c.image) << c.what;
    EXPECT_EQ(run.screen.printed.find("Entry number 1") != std::string::npos, c.shown) << c.what;
    EXPECT_EQ(run.keyboard.sleeps, 0) << c.what << ": no pause after a failure";
  }
}

TEST(Main, MissingCatalogueGivesAccessMessage) {
  MemoryFileSystem files;
  MemoryScreen screen;
  ScriptedKeyboard keyboard;
  FixedClock clock;
  Services services{files, screen, keyboard, clock};
  EXPECT_EQ(Main("", services), 1);
  EXPECT_EQ(screen.messages, expected::kNoAccess);
  EXPECT_TRUE(files.ListNames().empty());
}

TEST(Main, DisplayThatCannotBeWrittenLeavesThePosition) {
  const std::string image = CatalogueImage(1, kIncrementing, NumberedEntries(2));
  MemoryRun run(image);
  run.screen.failFlushWith = 61;
  EXPECT_EQ(run.Main(""), 1);
  EXPECT_EQ(run.file->bytes, image);
  EXPECT_EQ(run.screen.messages, expected::Unexpected(" 61 "));
}

TEST(PauseIfRequested, WaitsOneTurnMoreThanTheDigit) {
  const struct {
    const char* tail;
    int sleeps;
  } cases[] = {{"", 0}, {"/P", 2}, {"/P0", 1}, {"/P9", 10}, {"/P /S", 1}, {"/P12", 2}, {"X/PA", 1}, {"/P.", 1}};
  for (const auto& c : cases) {
    ScriptedKeyboard keyboard;
    EXPECT_EQ(PauseIfRequested(c.tail, keyboard), 0);
    EXPECT_EQ(keyboard.sleeps, c.sleeps) << c.tail;
  }
}

TEST(PauseIfRequested, AKeyEndsItAndASignalIsReported) {
  ScriptedKeyboard keyboard;
  keyboard.Type("x");
  EXPECT_EQ(PauseIfRequested("/P9", keyboard), 0);
  EXPECT_EQ(keyboard.sleeps, 0);

  ScriptedKeyboard interrupted;
  interrupted.pendingSignal = 2;
  EXPECT_EQ(PauseIfRequested("/P9", interrupted), 2);
  EXPECT_LE(interrupted.sleeps, 1);
}

TEST(Main, PausePercentIsReportedAfterTheRunAndTheClose) {
  MemoryRun run(CatalogueImage(1, kIncrementing, NumberedEntries(2)));
  EXPECT_EQ(run.Main("/P%"), 1);
  EXPECT_EQ(run.State(), "00 2 0");
  EXPECT_FALSE(run.file->locked);
  EXPECT_EQ(run.screen.messages, expected::kDamaged);
}

}  // namespace
}  // namespace zymbles
