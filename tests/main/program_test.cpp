// The main sequence in memory: the normal run, the pause, the command tail and the ways a run ends.
#include "main/program.h"

#include <gtest/gtest.h>

#include <functional>

#include "catalogue/catalogue_format.h"
#include "errors/error_trap.h"
#include "errors/expected_messages.h"
#include "support/memory_file_system.h"
#include "support/memory_screen.h"
#include "support/run_outcome_print.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"
#include "support/catalogue_images.h"
#include "support/run_zymbles.h"

namespace zymbles {
namespace {

using testing::CatalogueImage;
using testing::NumberedEntries;

// One run's whole world in memory: a folder holding zymble.dat, a screen, a keyboard and a clock
// stopped at second 30. The services are built from the members above them, so they must stay
// declared after those. One object can serve several runs in a row, since the catalogue and the
// screen carry over.
struct MemoryRun {
  MemoryFileSystem files;
  MemoryScreen screen;
  ScriptedKeyboard keyboard;
  FixedClock clock{"10:20:30"};
  Services services{files, screen, keyboard, clock};
  // The image first stored as zymble.dat. A test that puts another file under that name must look
  // it up again with Find, because this pointer stays with the old one.
  std::shared_ptr<MemoryFileImage> file;

  explicit MemoryRun(const std::string& image, bool writable = true) { file = files.Add("zymble.dat", image, writable); }
  RunOutcome Main(std::string_view tail) { return testing::RunZymbles(tail, services); }
  // Six bytes cover the state while the entry number has one digit: in "00 4 0" the 4 is the entry
  // to show next and the last digit the method, 0 incrementing, 1 decrementing, 2 random.
  std::string State() const { return file->bytes.substr(0, 6); }
};

// The third case joins to two spaces, x, a space and é. The leading spaces go, x becomes X, and
// the two bytes of é stay as they are because only ASCII letters are raised.
TEST(CommandTail, JoinsArgumentsAndUpperCases) {
  EXPECT_EQ(CommandTail({}), "");
  EXPECT_EQ(CommandTail({"/s", "/p5"}), "/S /P5");
  EXPECT_EQ(CommandTail({"", " x", "é"}), "X \xc3\xa9");
}

TEST(Main, NormalRunShowsTheEntryAndSavesTheNext) {
  const std::string image = CatalogueImage(3, kIncrementing, NumberedEntries(10));
  MemoryRun run(image);
  EXPECT_EQ(run.Main(""), RunOutcome::Exited(0));
  // Both texts are printed with their padding: 19 characters and 15 spaces make 34 columns for the
  // title, 14 and 57 make 71 for the entry.
  EXPECT_EQ(run.screen.printed, "\n<-= Stem3ZYMBLE =->" + std::string(15, ' ') + "\nEntry number 3" + std::string(57, ' ') + "\n");
  EXPECT_EQ(run.State(), "00 4 0");
  // Only the header record may change in a save; the entries, which start one record in, must come
  // through byte for byte.
  EXPECT_EQ(run.file->bytes.substr(kRecordLength), image.substr(kRecordLength));
  EXPECT_FALSE(run.file->locked);
  EXPECT_TRUE(run.screen.messages.empty());
  EXPECT_EQ(run.keyboard.sleeps, 0);
}

// Each run starts from the state the one before it saved. With three entries, incrementing from 1
// gives 2, 3, then wraps to 1, while decrementing from 1 wraps to 3 at once.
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
      // A failed run ends the test here, since the later states in the row would all be off as
      // well.
      ASSERT_EQ(run.Main(""), RunOutcome::Exited(0));
      EXPECT_EQ(run.State(), state);
    }
  }
  // Random: entry 5 of 10 at second 30 gives 7.
  MemoryRun random(CatalogueImage(5, kRandom, NumberedEntries(10)));
  EXPECT_EQ(random.Main(""), RunOutcome::Exited(0));
  EXPECT_EQ(random.State(), "00 7 2");
}

// Each failure leaves the file unchanged, but they strike at different points. State 3 with two
// entries, a bad first byte in entry 1 and the number 1E99 all stop the run before the entry is
// seen; a read-only file is noticed only once the entry is on the screen.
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
    // The tail asks for a pause, so that the count of no sleeps below shows it was skipped and not
    // merely never requested.
    EXPECT_EQ(run.Main("/P"), RunOutcome::Exited(1)) << c.what;
    // Only the start is compared, as the table gives no more than the opening words of some
    // messages.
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
  EXPECT_EQ(testing::RunZymbles("", services), RunOutcome::Exited(1));
  EXPECT_EQ(screen.messages, expected::kNoAccess + expected::NoCatalogueIn("/home/user"));
  // A failed open must not leave an empty catalogue behind.
  EXPECT_TRUE(files.ListNames(".").empty());
}

// The position may move on only after the entry has really reached the display. The flush fails
// here with code 61, so the header must keep entry 1 and the same entry comes up next time.
TEST(Main, DisplayThatCannotBeWrittenLeavesThePosition) {
  const std::string image = CatalogueImage(1, kIncrementing, NumberedEntries(2));
  MemoryRun run(image);
  run.screen.failFlushWith = 61;
  EXPECT_EQ(run.Main(""), RunOutcome::Exited(1));
  EXPECT_EQ(run.file->bytes, image);
  EXPECT_EQ(run.screen.messages, expected::Unexpected(" 61 "));
}

TEST(Main, AFailureMessageContinuesWhereTheCursorStands) {
  std::string image = CatalogueImage(1, kIncrementing, NumberedEntries(2));
  // Entry 1 starts at kRecordLength, so this spoils its third byte. By then the opening "<-= " is
  // already printed, and the message follows it on row 2 instead of starting a new row.
  image[kRecordLength + 2] = '\xff';
  MemoryRun run(image);
  EXPECT_EQ(run.Main(""), RunOutcome::Exited(1));
  EXPECT_EQ(run.screen.Row(2), "<-= An unexpected error has occured (code # 5 ).  Please send this");
  EXPECT_EQ(run.screen.Row(5), "Thank you.");
  EXPECT_EQ(run.screen.Row(6), "zymbles: /home/user/zymble.dat: Illegal function call");
  // The message ends with a newline, which leaves the cursor at the start of the row below its
  // last line.
  EXPECT_EQ(run.screen.cursorRow, 7);
  EXPECT_EQ(run.screen.cursorColumn, 1);
  EXPECT_TRUE(run.screen.released);
}

// A keyboard whose "4" first lets something happen to the catalogue, as another program
// might while the menu waits; it notes whether the file was locked at each wait.
class MeddlingKeyboard : public ScriptedKeyboard {
 public:
  MeddlingKeyboard(std::shared_ptr<MemoryFileImage> file, std::function<void()> meddle)
      : file_(std::move(file)), meddle_(std::move(meddle)) {}
  KeyEvent WaitKey() override {
    // Sampled before every wait and never reset, so a single locked wait anywhere in the menu is
    // enough to fail the test.
    lockedWhileWaiting = lockedWhileWaiting || file_->locked;
    KeyEvent event = ScriptedKeyboard::WaitKey();
    // The change happens after the key is taken but before the menu sees it, which places it
    // between the last unlocked wait and the attempt to save.
    if (event.key == "4") meddle_();
    return event;
  }
  bool lockedWhileWaiting = false;

 private:
  std::shared_ptr<MemoryFileImage> file_;
  std::function<void()> meddle_;
};

// Starting from entry 1, "zz4" picks entry 3 and saves it. A header changed meanwhile is simply
// overwritten, so "00 5 1" becomes "00 3 0", but any difference in the entries refuses the save.
// Entry n starts at n * kRecordLength, so a cut to five records keeps entries 1 to 4 and is still
// refused although entry 3 is there.
TEST(Main, MenuWaitsUnlockedAndSavesOnlyIntoTheFileItRead) {
  const std::string image = CatalogueImage(1, kIncrementing, NumberedEntries(5));
  // Built from the same entries as the first image, with only another state. Its refusal therefore
  // shows that a different file under the name counts as a change even when the entries agree.
  const std::string other = CatalogueImage(2, kDecrementing, NumberedEntries(5));
  // Same state, method and number of entries as the first image, so only the text of the entries
  // can give the rebuild away.
  const std::string rebuilt = CatalogueImage(1, kIncrementing, {{"A", "a"}, {"B", "b"}, {"C", "c"}, {"D", "d"}, {"E", "e"}});
  const struct {
    const char* what;
    const char* keys;
    std::function<void(MemoryRun&)> meddle;
    bool saved;
    std::string after;  // the whole file when nothing is saved; its header's state when saved
  } cases[] = {
      {"left alone", "zz4", [](MemoryRun&) {}, true, "00 3 0"},
      {"header changed in place", "zz4", [](MemoryRun& r) { r.file->bytes.replace(0, 6, "00 5 1"); }, true, "00 3 0"},
      // Any change past the header is a build's, in place as where it cannot rename (wine, FAT).
      {"cut, the entry kept", "zz4", [](MemoryRun& r) { r.file->bytes.resize(5 * kRecordLength); }, false,
       image.substr(0, 5 * kRecordLength)},
      {"rebuilt in place", "zz4", [&](MemoryRun& r) { r.file->bytes = rebuilt; }, false, rebuilt},
      {"one entry rewritten in place", "zz4",
       [&](MemoryRun& r) { r.file->bytes.replace(5 * kRecordLength, kRecordLength, testing::EntryRecord("Other", "other")); },
       false, image.substr(0, 5 * kRecordLength) + testing::EntryRecord("Other", "other") + image.substr(6 * kRecordLength)},
      {"cut below the entry", "zz4", [](MemoryRun& r) { r.file->bytes.resize(4 * kRecordLength); }, false,
       image.substr(0, 4 * kRecordLength)},
      {"replaced", "z4", [&](MemoryRun& r) { r.files.Add("zymble.dat", other); }, false, other},
  };
  for (const auto& c : cases) {
    MemoryRun run(image);
    MeddlingKeyboard keyboard(run.file, [&] { c.meddle(run); });
    keyboard.Type(c.keys);
    // The run's own services refer to its plain keyboard, so a second set is needed to bring in
    // the meddling one.
    Services services{run.files, run.screen, keyboard, run.clock};
    const RunOutcome outcome = testing::RunZymbles("/S", services);
    EXPECT_FALSE(keyboard.lockedWhileWaiting) << c.what;
    EXPECT_FALSE(run.file->locked) << c.what;
    // Looked up by name because the "replaced" case leaves run.file pointing at the image that was
    // opened, not at the one now in the folder.
    const std::string now = run.files.Find("zymble.dat")->bytes;
    if (c.saved) {
      EXPECT_EQ(outcome, RunOutcome::Exited(0)) << c.what;
      EXPECT_EQ(now.substr(0, 6), c.after) << c.what;
      EXPECT_EQ(run.screen.messages, "") << c.what;
      EXPECT_EQ(run.screen.Row(24), "Changes have been saved.") << c.what;
    } else {
      EXPECT_EQ(outcome, RunOutcome::Exited(1)) << c.what;
      EXPECT_EQ(now, c.after) << c.what;
      EXPECT_EQ(run.screen.messages, expected::kCatalogueChanged) << c.what;
      EXPECT_EQ(run.screen.printed.find("Changes have been saved."), std::string::npos) << c.what;
      // A refused save must not look like the user's own choice to leave without saving either.
      EXPECT_EQ(run.screen.printed.find("Aborted."), std::string::npos) << c.what;
    }
  }
}

// The memory folder with every lock, write and close of its files noted in order.
class LoggingFileSystem : public MemoryFileSystem {
 public:
  // The base class opens the file and the wrapper only adds the notes. The wrapper keeps a
  // reference to the log, so an opened file must not outlive this folder.
  std::unique_ptr<File> OpenLocked(std::string_view name) override {
    log.push_back("open");
    return std::make_unique<LoggingFile>(MemoryFileSystem::OpenLocked(name), log);
  }
  std::vector<std::string> log;

 private:
  class LoggingFile : public File {
   public:
    LoggingFile(std::unique_ptr<File> file, std::vector<std::string>& log) : file_(std::move(file)), log_(log) {}
    std::uint64_t Length() override { return file_->Length(); }
    void ReadAt(std::uint64_t offset, char* buffer, std::size_t length) override { file_->ReadAt(offset, buffer, length); }
    void WriteAt(std::uint64_t offset, std::string_view bytes) override {
      log_.push_back("write");
      file_->WriteAt(offset, bytes);
    }
    // Passed on without a note, like the reads and the length, so the expected logs hold only what
    // bears on the lock and the writing.
    void CheckWritable() override { file_->CheckWritable(); }
    void Unlock() override {
      log_.push_back("unlock");
      file_->Unlock();
    }
    bool Relock() override {
      log_.push_back("relock");
      return file_->Relock();
    }
    void ReplaceWhole(std::string_view bytes) override { file_->ReplaceWhole(bytes); }
    void Close() override {
      log_.push_back("close");
      file_->Close();
    }

   private:
    std::unique_ptr<File> file_;
    std::vector<std::string>& log_;
  };
};

// A plain run has no "unlock" between "open" and "write", so no other program can slip in between
// reading the state and saving it. The menu gives the lock up while it waits: leaving by 4 takes
// it again before the write, leaving by 5 closes without taking it back.
TEST(Main, TheLockIsHeldFromTheHeaderReadToTheWriteExceptWhileTheMenuWaits) {
  const struct {
    const char* tail;
    const char* keys;
    std::vector<std::string> log;
    const char* state;
  } cases[] = {
      {"", "", {"open", "write", "close"}, "00 2 0"},
      {"/S", "z4", {"open", "unlock", "relock", "write", "close"}, "00 2 0"},
      {"/S", "z5", {"open", "unlock", "close"}, "00 1 0"},
  };
  for (const auto& c : cases) {
    LoggingFileSystem files;
    const auto file = files.Add("zymble.dat", CatalogueImage(1, kIncrementing, NumberedEntries(3)));
    MemoryScreen screen;
    ScriptedKeyboard keyboard;
    keyboard.Type(c.keys);
    FixedClock clock;
    Services services{files, screen, keyboard, clock};
    EXPECT_EQ(testing::RunZymbles(c.tail, services), RunOutcome::Exited(0)) << c.tail << c.keys;
    // Closing twice does nothing: only the first close counts.
    std::vector<std::string> log = files.log;
    while (log.size() > 1 && log.back() == "close" && log[log.size() - 2] == "close") log.pop_back();
    EXPECT_EQ(log, c.log) << c.tail << c.keys;
    EXPECT_EQ(file->bytes.substr(0, 6), c.state) << c.tail << c.keys;
  }
}

// Only one character after /P counts, so /P12 waits as /P1 does, two turns. A /P at the very end
// counts as 1, but one followed by something other than a digit counts as 0 and still waits one
// turn.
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

// Both are looked at before the first sleep, so a waiting key or signal ends even /P9 with no
// sleep at all. The result tells them apart: 0 for a key, the signal's number otherwise.
TEST(PauseIfRequested, AKeyEndsItAndASignalIsReported) {
  ScriptedKeyboard keyboard;
  keyboard.Type("x");
  EXPECT_EQ(PauseIfRequested("/P9", keyboard), 0);
  EXPECT_EQ(keyboard.sleeps, 0);

  ScriptedKeyboard interrupted;
  interrupted.pendingSignal = 2;
  EXPECT_EQ(PauseIfRequested("/P9", interrupted), 2);
  EXPECT_EQ(interrupted.sleeps, 0);
}

// A signal in the pause comes too late to undo the save, so the state is already "00 2 0". A
// signal in the menu drops the change made by "z" and skips the pause that /P9 asked for.
TEST(Main, ASignalEndsTheRunAfterTheSaveAndNoPauseFollowsTheMenu) {
  const struct {
    const char* what;
    const char* tail;
    int pendingSignal;  // seen by the pause
    bool menuSignal;    // SIGTERM among the menu's keys, after "z"
    const char* state;
    int sleeps;
  } cases[] = {
      {"interrupt in the pause", "/P9", 2, false, "00 2 0", 0},
      {"menu ended by a signal, then no pause", "/S /P9", 0, true, "00 1 0", 0},
      {"menu left by 5, then the pause", "/S /P1", 0, false, "00 1 0", 2},
  };
  for (const auto& c : cases) {
    MemoryRun run(CatalogueImage(1, kIncrementing, NumberedEntries(3)));
    run.keyboard.pendingSignal = c.pendingSignal;
    // Keys are typed only when a menu will read them; left over, they would end the pause that the
    // first case means to interrupt.
    if (WantsSetupMenu(c.tail)) {
      run.keyboard.Type("z");
      if (c.menuSignal) {
        // This signal arrives in the queue as an event in place of a key, unlike pendingSignal,
        // which is kept for the pause.
        run.keyboard.Push({KeyEvent::Kind::kSignal, "", 15});
      } else {
        run.keyboard.Type("5");
      }
    }
    const RunOutcome expected = c.pendingSignal != 0 ? RunOutcome::Signalled(c.pendingSignal)
                                : c.menuSignal       ? RunOutcome::Signalled(15)
                                                     : RunOutcome::Exited(0);
    EXPECT_EQ(run.Main(c.tail), expected) << c.what;
    EXPECT_EQ(run.State(), c.state) << c.what;
    EXPECT_FALSE(run.file->locked) << c.what;
    EXPECT_EQ(run.keyboard.sleeps, c.sleeps) << c.what;
    EXPECT_TRUE(run.screen.messages.empty()) << c.what;
  }
}

// The tail is examined for the pause only after the catalogue is saved and closed. A bad /P%
// therefore gives status 1 although the position has moved from 1 to 2, unlike the failures that
// leave the file untouched.
TEST(Main, PausePercentIsReportedAfterTheRunAndTheClose) {
  MemoryRun run(CatalogueImage(1, kIncrementing, NumberedEntries(2)));
  EXPECT_EQ(run.Main("/P%"), RunOutcome::Exited(1));
  EXPECT_EQ(run.State(), "00 2 0");
  EXPECT_FALSE(run.file->locked);
  EXPECT_EQ(run.screen.messages, expected::kDamaged);
}

}  // namespace
}  // namespace zymbles
