// The POSIX file system on real files: the lock taken again, the re-open of a replaced
// name and where it gives up, replacing in place, and no write through a dangling link.
#include "posix/posix_file_system.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "errors/run_error.h"
#include "support/catalogue_images.h"
#include "support/lock_announcing_primitives.h"
#include "support/run_program.h"
#include "support/system_reason.h"

namespace zymbles {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& item : fs::directory_iterator(folder)) names.insert(item.path().filename());
  return names;
}

// Whether another open file description could take the lock at once.
bool LockIsFree(const std::string& path) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return free;
}

mode_t ModeOf(const std::string& path) {
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return 0;
  return status.st_mode & 07777;
}

TEST(PosixFile, RelockTakesTheLockAgainAndTellsWhetherTheNameStillLeadsToTheFile) {
  TempFolder folder;
  const std::string name = folder.File("zymble.dat");
  folder.Write("zymble.dat", "old bytes");
  PosixFileSystem files;
  auto file = files.OpenLocked(name);
  EXPECT_FALSE(LockIsFree(name));
  file->Unlock();
  EXPECT_TRUE(LockIsFree(name));

  // Changed in place meanwhile: the same file, its new length.
  std::ofstream(name, std::ios::binary | std::ios::app) << ", longer";
  EXPECT_TRUE(file->Relock());
  EXPECT_EQ(file->Length(), 17u);
  EXPECT_FALSE(LockIsFree(name));

  // Replaced meanwhile by a rename over the name.
  file->Unlock();
  folder.Write("new.dat", "new");
  ASSERT_EQ(std::rename(folder.File("new.dat").c_str(), name.c_str()), 0);
  EXPECT_FALSE(file->Relock());

  // Removed meanwhile.
  file->Unlock();
  ASSERT_EQ(unlink(name.c_str()), 0);
  EXPECT_FALSE(file->Relock());
  file->Close();
}

TEST(PosixFile, ReplaceWholeKeepsTheModeAndTheLinkAndLeavesNoTemporaryFile) {
  TempFolder folder;
  fs::create_directory(folder.File("store"));
  folder.Write("store/real.dat", "old catalogue");
  ASSERT_EQ(chmod(folder.File("store/real.dat").c_str(), 0600), 0);
  fs::create_symlink("store/real.dat", folder.File("zymble.dat"));

  PosixFileSystem files;
  auto file = files.OpenLocked(folder.File("zymble.dat"));
  file->ReplaceWhole("new catalogue, longer");
  file->Close();

  EXPECT_TRUE(fs::is_symlink(folder.File("zymble.dat")));
  EXPECT_EQ(folder.Read("store/real.dat"), "new catalogue, longer");
  EXPECT_EQ(ModeOf(folder.File("store/real.dat")), 0600u);
  EXPECT_EQ(NamesIn(folder.File("store")), (std::set<std::string>{"real.dat"}));
  EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"store", "zymble.dat"}));
}

TEST(PosixFileSystem, CreateWholeGivesTheUsualModeAndRefusesADanglingLink) {
  TempFolder folder;
  PosixFileSystem files;
  const mode_t mask = umask(027);
  files.CreateWhole(folder.File("made.dat"), "made");
  umask(mask);
  EXPECT_EQ(folder.Read("made.dat"), "made");
  EXPECT_EQ(ModeOf(folder.File("made.dat")), 0640u);

  fs::create_symlink("gone.dat", folder.File("zymble.dat"));
  try {
    files.CreateWhole(folder.File("zymble.dat"), "new");
    ADD_FAILURE() << "wrote through a dangling link";
  } catch (const RunError& error) {
    EXPECT_EQ(error.Number(), 76);
    ASSERT_NE(error.Reason(), nullptr);
    EXPECT_STREQ(error.Reason(), "not writing through a dangling symbolic link");
  }
  EXPECT_TRUE(fs::is_symlink(folder.File("zymble.dat")));
  EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"made.dat", "zymble.dat"}));
}

TEST(PosixFileSystem, ListNamesGivesTheFolder) {
  TempFolder folder;
  folder.Write("a", "");
  folder.Write("ZYMBLE.DAT", "");
  const fs::path before = fs::current_path();
  fs::current_path(folder.Path());
  std::vector<std::string> listed = PosixFileSystem().ListNames(".");
  fs::current_path(before);
  EXPECT_EQ(std::set<std::string>(listed.begin(), listed.end()), (std::set<std::string>{".", "..", "a", "ZYMBLE.DAT"}));
}

// Opens the name in another thread while each file it reaches is locked here and replaced
// by a new one as soon as the open waits for its lock, `replacements` times; then lets the
// open have the last one. Returns the length the open reports, or -(error number).
long OpenWhileReplaced(int replacements) {
  TempFolder folder;
  const std::string name = folder.File("zymble.dat");
  std::vector<int> held;  // file k is k + 1 bytes long and locked here
  std::vector<ino_t> inodes;
  for (int k = 0; k <= replacements; ++k) {
    const std::string path = folder.File("f" + std::to_string(k));
    folder.Write("f" + std::to_string(k), std::string(static_cast<std::size_t>(k) + 1, 'x'));
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    flock(fd, LOCK_EX);
    held.push_back(fd);
    struct stat status {};
    fstat(fd, &status);
    inodes.push_back(status.st_ino);
  }
  std::rename(folder.File("f0").c_str(), name.c_str());

  // The real POSIX primitives under the rules, each lock call told here as it begins.
  PosixFilePrimitives posix;
  testing::LockAnnouncements announcements;
  testing::LockAnnouncingPrimitives primitives(posix, announcements);
  auto opened = std::async(std::launch::async, [&name, &primitives]() -> long {
    try {
      RuledFileSystem files(primitives);
      auto file = files.OpenLocked(name);
      return static_cast<long>(file->Length());
    } catch (const RunError& error) {
      return -error.Number();
    }
  });
  const auto deadline = std::chrono::steady_clock::now() + testing::kDeadline;
  const bool shown = testing::ShowsLockWaiters();
  for (std::size_t k = 0; k < static_cast<std::size_t>(replacements); ++k) {
    // The open has file k and has begun its wait; where the system shows the wait itself
    // (the open runs in a thread of this process: its wait is this process's), it is awaited too.
    if (!announcements.AwaitBegun(k + 1, deadline) ||
        (shown && !testing::AwaitWaitingForLock(getpid(), inodes[k], deadline))) {
      ADD_FAILURE() << "the open never waited for the lock of file " << k;
    }
    std::rename(folder.File("f" + std::to_string(k + 1)).c_str(), name.c_str());
    close(held[k]);
    held[k] = -1;
  }
  for (int fd : held) {
    if (fd >= 0) close(fd);
  }
  return opened.get();
}

// A source of n entries, one a line.
std::string SourceOf(int entries) {
  std::string text;
  for (int k = 1; k <= entries; ++k) text += "Stem" + std::to_string(k) + "\tEntry number " + std::to_string(k) + "\n";
  return text;
}

TEST(ZymbledatBuildFaults, ABuildStoppedByTheFileSizeLimitLeavesTheOldCatalogueAndNoTemporary) {
#if defined(ZYMBLES_COVERAGE)
  GTEST_SKIP() << "gcov's counter files are written under the same file size limit, and their errors join the output";
#endif
  TempFolder folder;
  const std::string old = testing::CatalogueImage(2, 0, testing::NumberedEntries(3));
  folder.Write("zymble.dat", old);
  folder.Write("src.txt", SourceOf(300));  // some 25 kB of catalogue, past the limit
  // The limit in blocks of 512 or 1024 bytes, as the shell counts them; SIGXFSZ ignored, so
  // the write fails with EFBIG instead of ending the program.
  testing::Launch launch;
  launch.program = "/bin/sh";
  launch.arguments = {"-c", "ulimit -f 8 && trap '' XFSZ && exec \"$0\" build src.txt", ZYMBLEDAT_BIN};
  const testing::Outcome outcome = testing::Run(folder.Path(), launch);
  EXPECT_TRUE(outcome.exited);
  EXPECT_EQ(outcome.code, 1);
  EXPECT_EQ(outcome.err, "zymbledat: zymble.dat: " + testing::SystemReason(EFBIG) + "; nothing written\n");
  EXPECT_EQ(folder.Read("zymble.dat"), old);
  EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"src.txt", "zymble.dat"}));
}

TEST(ZymbledatBuildFaults, ABuildRemovesTheTemporariesACrashedOneLeftButNotALiveOnesNorOthers) {
  TempFolder folder;
  folder.Write("zymble.dat", testing::CatalogueImage(2, 0, testing::NumberedEntries(3)));
  folder.Write("src.txt", SourceOf(4));
  const std::set<std::string> kept{".zymble.dat.new-live01", ".zymble.dat.new-abc12", ".other.dat.new-abc123",
                                   "zymble.dat.new-abc123"};
  for (const std::string& name : kept) folder.Write(name, "x");
  folder.Write(".zymble.dat.new-abc123", "left by a crash");
  folder.Write(".zymble.dat.new-XYZ789", "left by a crash");
  // A live build holds its temporary's lock while it exists.
  const int live = open(folder.File(".zymble.dat.new-live01").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(live, 0);
  ASSERT_EQ(flock(live, LOCK_EX), 0);
  const testing::RunResult result = testing::RunProgram(ZYMBLEDAT_BIN, folder.Path(), {"build", "src.txt"});
  close(live);
  EXPECT_EQ(result.status, 0) << result.err;
  std::set<std::string> expected = kept;
  expected.insert({"src.txt", "zymble.dat"});
  EXPECT_EQ(NamesIn(folder.Path()), expected);
}

TEST(PosixFileSystem, OpenLockedFollowsAReplacedNameSevenTimesAndThenReportsAFailure) {
  // Replaced seven times, the eighth file opened is the one the name leads to.
  EXPECT_EQ(OpenWhileReplaced(7), 8);
  // Replaced eight times: no stale file, but error 75.
  EXPECT_EQ(OpenWhileReplaced(8), -75);
}

}  // namespace
}  // namespace zymbles
