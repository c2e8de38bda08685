// The file rules, each once, over faked primitives: the open and its re-opens, the fall-back to
// reading, the listing, whole reads, the replacement and its temporaries, signals retried.
#include "services/ruled_file_system.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "errors/run_error.h"
#include "support/fake_file_primitives.h"

namespace zymbles {
namespace {

using testing::FakeFilePrimitives;

// Each test gives a FakeFilePrimitives the files, links and system behaviour it wants, runs a
// RuledFileSystem over it, and judges the outcome by the error raised, the bytes and names left,
// and the log of calls. RaisedBy turns a RunError into a plain value that a case can compare.
// Faults come in through failAt, a position in the call log, or through beforeCall, which can
// change the files just before a call as another process would.
struct Raised {
  int number = 0;  // 0: nothing was raised
  std::string reason;
};

// Only a RunError is caught; another exception passes through and fails the test. A null reason
// becomes an empty string, because building a std::string from a null pointer is undefined.
template <typename Body>
Raised RaisedBy(Body body) {
  try {
    body();
  } catch (const RunError& error) {
    return {error.Number(), error.Reason() != nullptr ? error.Reason() : ""};
  }
  return {};
}

// The whole log entry must match, so looking for "open zymble.dat r" does not find "open
// zymble.dat rw". The tests of the fall-back to reading depend on that difference.
bool HasCall(const FakeFilePrimitives& system, const std::string& line) {
  for (const std::string& call : system.calls) {
    if (call == line) return true;
  }
  return false;
}

// The names that are a temporary of some replacement.
std::vector<std::string> Temporaries(const FakeFilePrimitives& system) {
  // The mark is looked for anywhere in the name, so leftovers planted by a test count as well as
  // those of the replacement under test.
  std::vector<std::string> found;
  for (const std::string& name : system.Names()) {
    if (name.find(".new-") != std::string::npos) found.push_back(name);
  }
  return found;
}

TEST(RuledFileSystem, OpenLockedOpensForWritingLocksUntilClosedAndReadsPastTheEndAsZero) {
  FakeFilePrimitives system;
  RuledFileSystem files(system);
  const auto node = system.Put("zymble.dat", "0123456789abcdefghij");
  auto file = files.OpenLocked("zymble.dat");
  EXPECT_TRUE(HasCall(system, "open zymble.dat rw"));
  EXPECT_NE(node->lockHolder, nullptr);
  EXPECT_EQ(file->Length(), 20u);

  // Of the 20 bytes, 12 lie from offset 8 on, so the last 4 of the 16 asked for must be zero. The
  // buffer starts uninitialised, so ReadAt has to write those zeros itself.
  char buffer[16];
  file->ReadAt(8, buffer, sizeof buffer);  // several reads of at most 7 bytes, then the end
  EXPECT_EQ(std::string(buffer, sizeof buffer), std::string("89abcdefghij") + std::string(4, '\0'));
  // Ten bytes at offset 2 cover offsets 2 to 11; the bytes on both sides and the length of 20 stay
  // as they were.
  file->WriteAt(2, "ABCDEFGHIJ");
  EXPECT_EQ(node->bytes, "01ABCDEFGHIJcdefghij");

  file->Close();
  EXPECT_EQ(node->lockHolder, nullptr);
  // The size of the log is taken after the first close, so a primitive called by the second one
  // shows as growth. Closing a system handle twice could close one that has since been given out
  // again for something else.
  const std::size_t calls = system.calls.size();
  file->Close();
  EXPECT_EQ(system.calls.size(), calls) << "closing twice closed again";
}

// The name is replaced each time the open waits for the lock, `replacements` times.
Raised OpenWhileReplaced(int replacements, std::uint64_t& length) {
  FakeFilePrimitives system;
  RuledFileSystem files(system);
  system.Put("zymble.dat", "x");
  int replaced = 0;
  // The swap happens after the open and just before the lock, so the lock lands on a file the name
  // no longer leads to. Each new file is one byte longer than the last: after 1 replacement the
  // length is 2, after 7 it is 8. The length therefore tells which file was opened in the end.
  system.beforeCall = [&](const std::string& call) {
    if (call == "lock zymble.dat" && replaced < replacements) {
      ++replaced;
      system.Put("zymble.dat", std::string(static_cast<std::size_t>(replaced) + 1, 'x'));
    }
  };
  return RaisedBy([&] { length = files.OpenLocked("zymble.dat")->Length(); });
}

TEST(RuledFileSystem, OpenLockedOpensANameReplacedMeanwhileAnewSevenTimesThenGivesError75) {
  for (const int replacements : {1, 7}) {
    std::uint64_t length = 0;
    EXPECT_EQ(OpenWhileReplaced(replacements, length).number, 0) << replacements;
    EXPECT_EQ(length, static_cast<std::uint64_t>(replacements) + 1) << "not the file the name leads to";
  }
  std::uint64_t length = 0;
  // One replacement for each open allowed: no attempt finds the name unchanged once it has the
  // lock, so the open must give up with an error instead of trying for ever.
  const Raised raised = OpenWhileReplaced(RuledFileSystem::kOpenAttempts, length);
  EXPECT_EQ(raised.number, 75);
  EXPECT_EQ(raised.reason, "replaced again and again while waiting for its lock");

  // Removed while the lock was awaited: the next open says so.
  FakeFilePrimitives system;
  RuledFileSystem files(system);
  system.Put("zymble.dat", "x");
  system.beforeCall = [&](const std::string& call) {
    if (call == "lock zymble.dat") system.files.erase("zymble.dat");
  };
  EXPECT_EQ(RaisedBy([&] { files.OpenLocked("zymble.dat"); }).number, 53);
}

TEST(RuledFileSystem, AnOpenThatMayNotWriteFallsBackToReadingAndRefusesWritesWithItsReason) {
  const struct {
    // The kind of the refusal decides, not its number: 75 falls back to reading as kWriteRefused
    // but is raised as kFailed. In the raised cases the log must show no second open for reading.
    CallResult refusal;
    bool readOnly;  // else the refusal is raised
  } cases[] = {
      {{CallKind::kWriteRefused, 70, "Permission denied"}, true},
      {{CallKind::kWriteRefused, 75, "Read-only file system"}, true},
      {{CallKind::kWriteRefused, 75, "Device or resource busy"}, true},  // Windows: held open, reads shared
      {{CallKind::kFailed, 57, "Input/output error"}, false},
      {{CallKind::kFailed, 75, "Is a directory"}, false},
  };
  for (const auto& c : cases) {
    FakeFilePrimitives system;
    RuledFileSystem files(system);
    const auto node = system.Put("zymble.dat", "old bytes");
    node->writeRefusal = c.refusal;
    std::unique_ptr<File> file;
    const Raised opening = RaisedBy([&] { file = files.OpenLocked("zymble.dat"); });
    if (!c.readOnly) {
      EXPECT_EQ(opening.number, c.refusal.number) << c.refusal.reason;
      EXPECT_FALSE(HasCall(system, "open zymble.dat r")) << c.refusal.reason;
      continue;
    }
    ASSERT_EQ(opening.number, 0) << c.refusal.reason;
    EXPECT_TRUE(HasCall(system, "open zymble.dat r")) << c.refusal.reason;
    EXPECT_NE(node->lockHolder, nullptr) << c.refusal.reason;
    char buffer[3];
    file->ReadAt(0, buffer, sizeof buffer);
    EXPECT_EQ(std::string(buffer, 3), "old") << c.refusal.reason;
    // The refused write gives 75 even where the open was refused with 70; what is carried over
    // from the open is the reason. File must keep it for as long as it is open.
    const Raised writing = RaisedBy([&] { file->WriteAt(0, "new"); });
    EXPECT_EQ(writing.number, 75) << c.refusal.reason;
    EXPECT_EQ(writing.reason, c.refusal.reason);
    EXPECT_EQ(node->bytes, "old bytes");
  }

  FakeFilePrimitives system;
  RuledFileSystem files(system);
  // This folder can be opened, so the refusal comes from finding that it is no regular file. A
  // system that refuses the open itself leads to another reason, tested next.
  system.folders.insert("notes");
  const Raised folder = RaisedBy([&] { files.OpenLocked("notes"); });
  EXPECT_EQ(folder.number, 75);
  EXPECT_EQ(folder.reason, "Not a regular file");
}

TEST(RuledFileSystem, AFolderRefusedAsAFileIsADirectoryAndADeviceIsNoCatalogue) {
  FakeFilePrimitives system;
  RuledFileSystem files(system);
  system.folders.insert("notes");
  system.foldersRefuseOpening = true;  // as Windows does: access denied
  // The system's refusal of a folder looks like that of a protected file, yet both ways of opening
  // must name the real cause and not report a missing permission.
  for (const Raised& raised : {RaisedBy([&] { files.OpenLocked("notes"); }), RaisedBy([&] { files.ReadWhole("notes"); })}) {
    EXPECT_EQ(raised.number, 75);
    EXPECT_EQ(raised.reason, "Is a directory");
  }
  // A plain refusal stays one: the fall-back to reading, then its own reason.
  system.Put("locked.dat", "bytes")->writeRefusal = {CallKind::kWriteRefused, 70, "Permission denied"};
  EXPECT_EQ(RaisedBy([&] { files.OpenLocked("locked.dat"); }).number, 0);

  // Device names must be refused before anything is made. The list of names at the end still holds
  // locked.dat alone, so CreateWhole left neither a target nor a temporary.
  system.devices = {"NUL", "COM1"};
  const Raised device = RaisedBy([&] { files.OpenLocked("NUL"); });
  EXPECT_EQ(device.number, 75);
  EXPECT_EQ(device.reason, kDeviceRefusal);
  EXPECT_EQ(RaisedBy([&] { files.CreateWhole("COM1", "catalogue"); }).reason, kDeviceRefusal);
  EXPECT_EQ(system.Names(), (std::vector<std::string>{"locked.dat"}));
}

TEST(RuledFileSystem, AReadOnlyCatalogueIsReplacedAndKeepsItsMarkWhereverTheSystemRenames) {
  constexpr std::uint32_t kMark = 0x1;  // Windows' read-only attribute
  const struct {
    const char* system;
    std::uint32_t refusingMark;
    bool onlyPlainRename;
    bool renameRefusedWhileOpen;
    bool replaced;  // else written in place, through a second handle
  } cases[] = {
      {"POSIX: the one rename ignores the mode", 0, false, false, true},
      {"Windows 10: the POSIX rename ignores the mark", kMark, false, false, true},
      {"Windows: the plain rename, the old one's mark cleared first", kMark, true, false, true},
      {"wine, FAT: no rename over an open file", kMark, true, true, false},
  };
  for (const auto& c : cases) {
    FakeFilePrimitives system;
    RuledFileSystem files(system);
    system.refusingMark = c.refusingMark;
    system.onlyPlainRename = c.onlyPlainRename;
    system.renameRefusedWhileOpen = c.renameRefusedWhileOpen;
    // The old text has 29 bytes and the new one 13. Where the bytes are written in place, the file
    // must also be cut, or 16 old bytes would follow the new ones.
    const auto old = system.Put("zymble.dat", "old catalogue, the longer one");
    // A second bit is set beside the mark so that the whole value, 0x21, is checked. Clearing the
    // mark for the rename must lose neither the mark itself nor the other bit.
    old->permissions = kMark | 0x20;
    // POSIX: a mode without write permission refuses the open for writing.
    if (c.refusingMark == 0) old->writeRefusal = {CallKind::kWriteRefused, 70, "Permission denied"};
    auto file = files.OpenLocked("zymble.dat");
    ASSERT_NE(file, nullptr) << c.system;
    // In the POSIX case the file is open for reading only, and the replacement still works: a
    // rename needs write permission on the folder, not on the file it replaces.
    file->ReplaceWhole("new catalogue");
    const auto now = system.Find("zymble.dat");
    EXPECT_EQ(now->bytes, "new catalogue") << c.system;
    EXPECT_EQ(now->permissions, kMark | 0x20u) << c.system;
    // Another node under the name means that the temporary was renamed over it; the same node
    // means that the bytes went into the existing file.
    EXPECT_EQ(now != old, c.replaced) << c.system;
    EXPECT_TRUE(Temporaries(system).empty()) << c.system;
    // The lock this run holds is never let go meanwhile.
    EXPECT_EQ(old->lockHolder != nullptr, true) << c.system;
    file->Close();
  }
}

TEST(RuledFileSystem, ARefusedRenameFailsTheBuildUnlessThePlainRenameIsRefusedForAnOpenTarget) {
  const struct {
    const char* system;
    bool onlyPlainRename;
    bool heldWithoutDeleteSharing;
    bool refused;  // the first rename made is refused, as a folder refuses it
  } cases[] = {
      {"POSIX, a sticky folder", false, false, true},
      {"Windows with the POSIX rename, a folder that refuses it", false, false, true},
      {"Windows, FAT, wine: the plain rename refused for the open target", true, false, false},
      {"Windows: a program holds the target without sharing its deletion", false, true, false},
  };
  for (const auto& c : cases) {
    FakeFilePrimitives system;
    RuledFileSystem files(system);
    system.onlyPlainRename = c.onlyPlainRename;
    system.heldWithoutDeleteSharing = c.heldWithoutDeleteSharing;
    system.renameRefusedWhileOpen = c.onlyPlainRename || c.heldWithoutDeleteSharing;
    const auto old = system.Put("zymble.dat", "old catalogue");
    auto file = files.OpenLocked("zymble.dat");
    system.beforeCall = [&](const std::string& call) {
      if (c.refused && call.rfind("rename ", 0) == 0) {
        // The next position in the log is the rename about to be made, so the test need not know
        // how many calls come before it.
        system.failAt = static_cast<int>(system.calls.size()) + 1;
        system.failure = {CallKind::kWriteRefused, 70, "Permission denied"};
      }
    };
    const Raised raised = RaisedBy([&] { file->ReplaceWhole("new"); });
    EXPECT_EQ(raised.number, c.refused ? 70 : 0) << c.system;
    // This looks at the old node, not at the name. In the cases that are not refused its own bytes
    // change, which proves the write in place; a rename would have left "old catalogue" in it.
    EXPECT_EQ(old->bytes, c.refused ? "old catalogue" : "new") << c.system;
    EXPECT_TRUE(Temporaries(system).empty()) << c.system;
  }
}

TEST(RuledFileSystem, RelockTakesTheLockAgainReadsTheLengthAndTellsWhetherTheNameStillLeadsThere) {
  FakeFilePrimitives system;
  RuledFileSystem files(system);
  const auto node = system.Put("zymble.dat", "old");
  auto file = files.OpenLocked("zymble.dat");
  file->Unlock();
  EXPECT_EQ(node->lockHolder, nullptr);
  // Another program lengthens the file while the lock is free. 3 bytes and 8 more make 11, so a
  // length remembered from before the unlock would be out of date.
  node->bytes += ", longer";
  EXPECT_TRUE(file->Relock());
  EXPECT_NE(node->lockHolder, nullptr);
  EXPECT_EQ(file->Length(), 11u);

  file->Unlock();
  system.Put("zymble.dat", "new");
  // False covers both a name that now leads to another file and, below, a name that is gone.
  // Neither is raised as an error; the caller has to open the name again if it wants the current
  // file.
  EXPECT_FALSE(file->Relock());
  file->Unlock();
  system.files.erase("zymble.dat");
  EXPECT_FALSE(file->Relock());
}

TEST(RuledFileSystem, ListNamesGivesEveryNameAndReportsAFailingStep) {
  FakeFilePrimitives system;
  RuledFileSystem files(system);
  system.Put("a", "");
  system.Put("ZYMBLE.DAT", "");
  // The entries "." and ".." are passed on like other names, so a caller must expect them.
  // Capitals sort before small letters in this comparison.
  EXPECT_EQ(files.ListNames("."), (std::vector<std::string>{".", "..", "ZYMBLE.DAT", "a"}));
  EXPECT_EQ(RaisedBy([&] { files.ListNames("gone"); }).number, 53);

  // The third name fails (FindNextFileW or readdir): an error, not a short listing.
  system.calls.clear();
  // Positions are counted from the start of the log, which is why it is cleared first. Opening the
  // folder is then call 1 and the third name is call 4.
  system.failAt = 4;
  system.failure = {CallKind::kFailed, 57, "Input/output error"};
  EXPECT_EQ(RaisedBy([&] { files.ListNames("."); }).number, 57);
  EXPECT_EQ(system.calls.back(), "next .");
}

TEST(RuledFileSystem, ReadWholeAndStandardInputReadEveryPieceAndReportAFailingRead) {
  FakeFilePrimitives system;
  RuledFileSystem files(system);
  // A read gives at most 7 bytes here, so 100 bytes take 15 reads: 14 full ones and one of 2. A
  // single read taken for the whole file would return only the first piece.
  const std::string text(100, 'x');
  system.Put("src.txt", text);
  EXPECT_EQ(files.ReadWhole("src.txt"), text);
  EXPECT_TRUE(HasCall(system, "open src.txt r"));
  system.standardInput = "from standard input";
  EXPECT_EQ(files.ReadStandardInput(), "from standard input");
  // Having no standard input at all counts as empty input, not as an error.
  system.hasStandardInput = false;
  EXPECT_EQ(files.ReadStandardInput(), "");

  system.calls.clear();
  system.failAt = 5;  // open, regular, length, read, read
  system.failure = {CallKind::kFailed, 57, "Input/output error"};
  // The first piece has already been read when the fifth call fails. It must be dropped with an
  // error, since a caller could not tell a shortened text from a complete one.
  EXPECT_EQ(RaisedBy([&] { files.ReadWhole("src.txt"); }).number, 57);
  EXPECT_EQ(system.calls.back(), "read src.txt");
}

TEST(RuledFileSystem, ReplaceWholeWritesATemporaryBesideTheTargetThroughLinksAndRenamesItOver) {
  FakeFilePrimitives system;
  RuledFileSystem files(system);
  system.folders.insert("store");
  const auto old = system.Put("store/real.dat", "old catalogue");
  old->permissions = 0600;
  // The temporary must be made in store, beside the real file, not beside the link. A rename
  // within one folder stays on one file system, and renaming over the link's own name would turn
  // the link into a file.
  system.links["zymble.dat"] = "store/real.dat";
  auto file = files.OpenLocked("zymble.dat");
  bool heldWhileWriting = true;
  bool lockedAtRename = false;
  // These two conditions hold only during the replacement, so they are checked from inside it.
  // heldWhileWriting starts true and can only fall, so a single write without the hold fails the
  // test.
  system.beforeCall = [&](const std::string& call) {
    if (call.rfind("write store/.real.dat.new-", 0) == 0) heldWhileWriting = heldWhileWriting && system.endingSignalsHeld == 1;
    if (call.rfind("rename store/.real.dat.new-", 0) == 0) {
      // The log entry has the form "rename from to". The 7 skips "rename ", and the next blank
      // ends the first name, which works as long as the temporary's name holds no blank.
      const std::string temporary = call.substr(7, call.find(' ', 7) - 7);
      lockedAtRename = system.Find(temporary)->lockHolder != nullptr;
    }
  };
  const std::string bytes(50, 'n');
  file->ReplaceWhole(bytes);
  file->Close();
  EXPECT_EQ(system.Find("store/real.dat")->bytes, bytes);
  EXPECT_EQ(system.Find("store/real.dat")->permissions, 0600u);
  EXPECT_EQ(system.links.at("zymble.dat"), "store/real.dat");
  EXPECT_TRUE(heldWhileWriting);
  EXPECT_TRUE(lockedAtRename) << "the temporary was not locked while it existed";
  EXPECT_EQ(system.endingSignalsHeld, 0);
  EXPECT_TRUE(Temporaries(system).empty());
  // Without a sync of the temporary, a power cut soon after the rename could leave the name on a
  // file whose bytes never reached the disk, with the old catalogue already gone.
  bool synced = false;
  for (const std::string& call : system.calls) synced = synced || call.rfind("sync store/.real.dat.new-", 0) == 0;
  EXPECT_TRUE(synced);

  files.CreateWhole("made.dat", "made");
  EXPECT_EQ(system.Find("made.dat")->bytes, "made");
  EXPECT_EQ(system.Find("made.dat")->permissions, 0640u);

  system.links["dangling.dat"] = "store/gone.dat";
  const Raised dangling = RaisedBy([&] { files.CreateWhole("dangling.dat", "new"); });
  EXPECT_EQ(dangling.number, 76);
  EXPECT_EQ(dangling.reason, "not writing through a dangling symbolic link");
  // The refused write through the link made nothing: neither store/gone.dat nor a temporary is
  // listed, and the link is still there.
  EXPECT_EQ(system.Names(), (std::vector<std::string>{"dangling.dat", "made.dat", "store/real.dat", "zymble.dat"}));
}

TEST(RuledFileSystem, AReplacementFailingAtAnyCallLeavesTheOldFileAndNoTemporary) {
  // The calls of one replacement, counted once without a fault.
  std::size_t replaceCalls = 0;
  {
    FakeFilePrimitives system;
    RuledFileSystem files(system);
    system.Put("zymble.dat", "old catalogue");
    auto file = files.OpenLocked("zymble.dat");
    // Taken after the open, so that the difference counts the calls of ReplaceWhole alone. It sets
    // how many fault positions are tried below.
    const std::size_t before = system.calls.size();
    file->ReplaceWhole("new catalogue, longer");
    replaceCalls = system.calls.size() - before;
  }
  for (const bool create : {false, true}) {
    for (std::size_t k = 1; k <= replaceCalls; ++k) {
      FakeFilePrimitives system;
      RuledFileSystem files(system);
      system.Put("zymble.dat", "old catalogue");
      system.Put(".zymble.dat.new-Stale1", "left by a crash");
      std::unique_ptr<File> file = create ? nullptr : files.OpenLocked("zymble.dat");
      system.failAt = static_cast<int>(system.calls.size() + k);
      system.failure = {CallKind::kFailed, 61, "File too large"};
      const Raised raised = RaisedBy([&] {
        if (create) {
          files.CreateWhole("zymble.dat", "new catalogue, longer");
        } else {
          file->ReplaceWhole("new catalogue, longer");
        }
      });
      // failAt counts from 1 and the log from 0, hence the 1 taken off. When the work ends before
      // it reaches the chosen position, no fault happened and the name is "none".
      const std::string failed = static_cast<std::size_t>(system.failAt) <= system.calls.size()
                                     ? system.calls[static_cast<std::size_t>(system.failAt) - 1]
                                     : "none";
      const std::string now = system.Find("zymble.dat")->bytes;
      // Two outcomes are allowed: error 61 with the old bytes, or no error with all the new ones.
      // Another number would mean that the clean-up had hidden the first failure.
      if (raised.number != 0) {
        EXPECT_EQ(raised.number, 61) << failed;
        EXPECT_EQ(now, "old catalogue") << failed;
      } else {
        EXPECT_EQ(now, "new catalogue, longer") << failed;
      }
      // Only removing what a crash left, closing after the rename, and asking whether a new
      // name is a device's (it names nothing yet) may fail unreported.
      const bool mayPass = failed.find("Stale1") != std::string::npos || failed.rfind("list", 0) == 0 ||
                           (create && failed == "kind zymble.dat") ||
                           failed.rfind("next", 0) == 0 || failed.rfind("close", 0) == 0 || failed == "none";
      if (!mayPass) {
        EXPECT_NE(raised.number, 0) << failed << " failed unreported";
      }
      // The stale file may still be there, since its removal can be the very call that fails. A
      // temporary with another name would be this run's own.
      for (const std::string& name : Temporaries(system)) {
        EXPECT_EQ(name, ".zymble.dat.new-Stale1") << failed << ": a temporary of this build was left";
      }
      // The hold on ending signals must be given back on the failing paths too; otherwise the
      // program could no longer be ended by them.
      EXPECT_EQ(system.endingSignalsHeld, 0) << failed;
    }
  }
}

TEST(RuledFileSystem, WhereTheTargetCannotBeRenamedOverItsOwnLockedFileTakesTheBytesInPlace) {
  FakeFilePrimitives system;
  RuledFileSystem files(system);
  const auto node = system.Put("zymble.dat", "old catalogue, the longer one");
  system.onlyPlainRename = true;
  system.renameRefusedWhileOpen = true;
  auto file = files.OpenLocked("zymble.dat");
  file->ReplaceWhole("new catalogue");
  // The same node is still under the name, so the rename was given up and the open file took the
  // bytes. It then needs a sync of its own, since the temporary's does not cover it.
  EXPECT_EQ(system.Find("zymble.dat"), node);
  EXPECT_EQ(node->bytes, "new catalogue");
  EXPECT_TRUE(HasCall(system, "sync zymble.dat"));
  EXPECT_TRUE(Temporaries(system).empty());

  // Open for reading only, or no file open at all: nothing to write in place.
  node->writeRefusal = {CallKind::kWriteRefused, 70, "Permission denied"};
  auto readOnly = files.OpenLocked("zymble.dat");
  EXPECT_EQ(RaisedBy([&] { readOnly->ReplaceWhole("newer"); }).number, 70);
  // The handles opened above still hold the target open, so the plain rename is refused here too.
  // CreateWhole has no handle of its own to write through and must raise the refusal.
  EXPECT_EQ(RaisedBy([&] { files.CreateWhole("zymble.dat", "newer"); }).number, 70);
  EXPECT_EQ(node->bytes, "new catalogue");
  EXPECT_TRUE(Temporaries(system).empty());
}

TEST(RuledFileSystem, AReplacementRemovesOnlyTheStaleTemporariesOfItsOwnTarget) {
  FakeFilePrimitives system;
  RuledFileSystem files(system);
  system.folders.insert("store");
  system.Put("store/real.dat", "old");
  system.links["zymble.dat"] = "store/real.dat";
  // Only the first two may be removed. The others are a locked one, a suffix of five characters, a
  // suffix with a sign in it, another target's, and two in the folder of the link instead of the
  // real file's.
  for (const char* name : {"store/.real.dat.new-abc123", "store/.real.dat.new-ZZ9zz9", "store/.real.dat.new-live01",
                           "store/.real.dat.new-abc12", "store/.real.dat.new-abc12!", "store/.other.dat.new-abc123",
                           ".real.dat.new-abc123", ".zymble.dat.new-abc123"}) {
    system.Put(name, "x");
  }
  // The name looks just like a stale one, so the lock is what tells a build at work from a crashed
  // one. Removing it would take the file from under its maker.
  system.Find("store/.real.dat.new-live01")->heldElsewhere = true;  // a live build's
  auto file = files.OpenLocked("zymble.dat");
  file->ReplaceWhole("new");
  EXPECT_EQ(system.Names(),
            (std::vector<std::string>{".real.dat.new-abc123", ".zymble.dat.new-abc123", "store/.other.dat.new-abc123",
                                      "store/.real.dat.new-abc12", "store/.real.dat.new-abc12!",
                                      "store/.real.dat.new-live01", "store/real.dat", "zymble.dat"}));
}

TEST(RuledFileSystem, ATemporaryRemovedBeforeItsMakerLockedItIsGivenUpForAnother) {
  FakeFilePrimitives system;
  RuledFileSystem files(system);
  system.Put("zymble.dat", "old");
  int creates = 0;
  bool removed = false;
  system.beforeCall = [&](const std::string& call) {
    if (call.rfind("create ", 0) == 0) ++creates;
    // Another build took it for a crashed one's in the moment between its making and its lock.
    if (!removed && call.rfind("lock .zymble.dat.new-", 0) == 0) {
      removed = true;
      // The first temporary stays open but has lost its name, so it can be locked and still not be
      // renamed. The maker must check the name after locking; the 5 drops "lock " from the entry.
      system.files.erase(call.substr(5));
    }
  };
  files.CreateWhole("zymble.dat", "new");
  // One create for the temporary that was lost and one for its successor; the removed flag lets
  // the second go undisturbed.
  EXPECT_EQ(creates, 2);
  EXPECT_EQ(system.Find("zymble.dat")->bytes, "new");
  EXPECT_EQ(system.Names(), (std::vector<std::string>{"zymble.dat"}));
}

TEST(RuledFileSystem, IsTemporaryOfTakesOnlyTheNamePatternOfThatTarget) {
  // Each false case breaks one part of the pattern: the suffix of exactly six letters or digits,
  // the leading dot, the target's name, the .new- mark or the case of the letters. A match makes a
  // file a candidate for removal, so a loose pattern could delete a user's file.
  const struct {
    const char* name;
    bool temporary;
  } cases[] = {
      {".zymble.dat.new-a1B2c3", true}, {".zymble.dat.new-a1B2c", false}, {".zymble.dat.new-a1B2c34", false},
      {".zymble.dat.new-a1B2c!", false}, {"zymble.dat.new-a1B2c3", false}, {".zymble.da.new-a1B2c3", false},
      {".zymble.dat.old-a1B2c3", false}, {".ZYMBLE.DAT.new-a1B2c3", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsTemporaryOf(c.name, "zymble.dat"), c.temporary) << c.name;
}

// Every kind of call the rules make, in one session: the log of calls and what is left.
struct Session {
  std::vector<std::string> calls;
  std::vector<std::string> names;
  std::string catalogue;
  // What the calls returned, joined into one text, so that two sessions are compared with a single
  // check.
  std::string results;
};

Session RunSession(bool interrupted) {
  FakeFilePrimitives system;
  RuledFileSystem files(system);
  system.Put("zymble.dat", "old catalogue");
  system.Put(".zymble.dat.new-Stale1", "left by a crash");
  system.Put("src.txt", "source text");
  system.standardInput = "input";
  system.interruptEveryCall = interrupted;
  Session session;
  auto file = files.OpenLocked("zymble.dat");
  char buffer[4];
  file->ReadAt(0, buffer, sizeof buffer);
  file->WriteAt(0, "OLD");
  file->Unlock();
  session.results += file->Relock() ? "relocked " : "replaced ";
  file->ReplaceWhole("new catalogue");
  file->Close();
  files.CreateWhole("made.dat", "made");
  session.results += std::string(buffer, sizeof buffer) + " " + files.ReadWhole("src.txt") + " " + files.ReadStandardInput();
  // The count takes in hidden names too, so a temporary left behind in just one of the two
  // sessions makes the results differ.
  session.results += " " + std::to_string(files.ListNames(".").size());
  session.results += files.KindOf("src.txt") == PathKind::kFile ? " file" : " other";
  session.calls = system.calls;
  session.names = system.Names();
  session.catalogue = system.Find("zymble.dat")->bytes;
  return session;
}

TEST(RuledFileSystem, EveryCallInterruptedByASignalIsMadeAgain) {
  const Session plain = RunSession(false);
  Session interrupted;
  const Raised raised = RaisedBy([&] { interrupted = RunSession(true); });
  ASSERT_EQ(raised.number, 0) << "an interrupted call was taken for a failure: " << raised.reason;
  EXPECT_EQ(interrupted.results, plain.results);
  EXPECT_EQ(interrupted.names, plain.names);
  EXPECT_EQ(interrupted.catalogue, "new catalogue");
  // Each call twice: once interrupted, once made again. Temporary names differ between runs.
  ASSERT_EQ(interrupted.calls.size(), 2 * plain.calls.size());
  // Entries 2k and 2k + 1 of the interrupted log are the two tries of call k: entries 0 and 1
  // belong to plain call 0. Only the first four characters are compared with the plain log, enough
  // to tell the kind of call without reaching a temporary's name.
  for (std::size_t k = 0; k < plain.calls.size(); ++k) {
    EXPECT_EQ(interrupted.calls[2 * k], interrupted.calls[2 * k + 1]);
    EXPECT_EQ(interrupted.calls[2 * k].substr(0, 4), plain.calls[k].substr(0, 4));
  }
}

}  // namespace
}  // namespace zymbles
