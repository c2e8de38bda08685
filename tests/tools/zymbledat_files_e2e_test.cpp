// zymbledat build end to end where its target is odd: a dangling symbolic link is refused,
// as cp refuses to write through one; a private catalogue stays private.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue_format.h"
#include "support/catalogue_images.h"
#include "support/run_program.h"
#include "support/system_reason.h"

namespace zymbles {
namespace {

namespace fs = std::filesystem;
using testing::CatalogueImage;
using testing::NumberedEntries;
using testing::RunProgram;
using testing::RunResult;
using testing::SystemReason;
using testing::TempFolder;

// Takes a path rather than a TempFolder, so it can also list the store folder inside one. It does
// not descend, and a link counts under its own name even if its target is missing.
std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& item : fs::directory_iterator(folder)) names.insert(item.path().filename());
  return names;
}

TEST(ZymbledatBuildTarget, ADanglingLinkIsRefusedAndLeftAsItWas) {
  const struct {
    // The link is reached in three ways: by the default name, by that name in another case, and by
    // -o. The message must use the spelling on disk.
    const char* linkName;
    std::vector<std::string> arguments;
  } cases[] = {
      {"zymble.dat", {"build", "src.txt"}},
      {"Zymble.Dat", {"build", "src.txt"}},
      {"other.dat", {"build", "-o", "other.dat", "src.txt"}},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    fs::create_directory(folder.File("store"));
    // The store folder exists and only the file is missing, so a plain open for writing would
    // follow the link and create store/gone.dat.
    fs::create_symlink("store/gone.dat", folder.File(c.linkName));
    folder.Write("src.txt", "One\t1\nTwo\t2\n");
    const RunResult result = RunProgram(ZYMBLEDAT_BIN, folder.Path(), c.arguments);
    EXPECT_EQ(result.status, 1) << c.linkName;
    EXPECT_EQ(result.err, "zymbledat: " + std::string(c.linkName) + ": not writing through a dangling symbolic link; nothing written\n")
        << c.linkName;
    EXPECT_TRUE(fs::is_symlink(folder.File(c.linkName))) << c.linkName;
    // The link must still point to the same place, not merely still be a link.
    EXPECT_EQ(fs::read_symlink(folder.File(c.linkName)), "store/gone.dat") << c.linkName;
    EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"src.txt", "store", c.linkName})) << c.linkName;
    // An empty store shows that neither the target nor a temporary file was made there.
    EXPECT_TRUE(NamesIn(folder.File("store")).empty()) << c.linkName;
  }
}

// The reading commands must report the link they found by its own name, with the system's reason
// for failing to open it, instead of saying that the folder has no catalogue.
TEST(ZymbledatFoundCatalogue, ADanglingLinkFoundInAnotherCaseIsNamedNotTakenForNoCatalogue) {
  TempFolder folder;
  fs::create_symlink("gone.dat", folder.File("Zymble.Dat"));
  for (const char* command : {"list", "state", "check"}) {
    const RunResult result = RunProgram(ZYMBLEDAT_BIN, folder.Path(), {command});
    EXPECT_EQ(result.status, 1) << command;
    EXPECT_EQ(result.err, "zymbledat: Zymble.Dat: " + SystemReason(ENOENT) + "\n") << command;
    EXPECT_EQ(result.out, "") << command;
  }
}

TEST(ZymbledatBuildTarget, APrivateCatalogueReachedThroughALinkStaysPrivate) {
  TempFolder folder;
  fs::create_directory(folder.File("store"));
  folder.Write("store/real.dat", CatalogueImage(2, kDecrementing, NumberedEntries(3)));
  // Set before the build, so that a replacement file created with default permissions would show
  // as a wider mode.
  ASSERT_EQ(chmod(folder.File("store/real.dat").c_str(), 0600), 0);
  fs::create_symlink("store/real.dat", folder.File("zymble.dat"));
  folder.Write("src.txt", "One\t1\nTwo\t2\n");
  const RunResult result = RunProgram(ZYMBLEDAT_BIN, folder.Path(), {"build", "src.txt"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.Read("store/real.dat"), CatalogueImage(2, kDecrementing, {{"One", "1"}, {"Two", "2"}}));
  // stat follows links, but the path names the real file anyway, so the mode checked is that of
  // the catalogue.
  struct stat status {};
  ASSERT_EQ(stat(folder.File("store/real.dat").c_str(), &status), 0);
  // The mask drops the file type bits and keeps the permissions with the set-id and sticky bits.
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_TRUE(fs::is_symlink(folder.File("zymble.dat")));
  EXPECT_EQ(NamesIn(folder.File("store")), (std::set<std::string>{"real.dat"}));
}

}  // namespace
}  // namespace zymbles
