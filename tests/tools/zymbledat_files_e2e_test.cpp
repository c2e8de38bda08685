// zymbledat build end to end where its target is odd: a dangling symbolic link is refused,
// as cp refuses to write through one; a private catalogue stays private; the source itself,
// however named, is never the target.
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

std::set<std::string> NamesIn(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& item : fs::directory_iterator(folder)) names.insert(item.path().filename());
  return names;
}

TEST(ZymbledatBuildTarget, ADanglingLinkIsRefusedAndLeftAsItWas) {
  const struct {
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
    fs::create_symlink("store/gone.dat", folder.File(c.linkName));
    folder.Write("src.txt", "One\t1\nTwo\t2\n");
    const RunResult result = RunProgram(ZYMBLEDAT_BIN, folder.Path(), c.arguments);
    EXPECT_EQ(result.status, 1) << c.linkName;
    EXPECT_EQ(result.err, "zymbledat: " + std::string(c.linkName) + ": not writing through a dangling symbolic link; nothing written\n")
        << c.linkName;
    EXPECT_TRUE(fs::is_symlink(folder.File(c.linkName))) << c.linkName;
    EXPECT_EQ(fs::read_symlink(folder.File(c.linkName)), "store/gone.dat") << c.linkName;
    EXPECT_EQ(NamesIn(folder.Path()), (std::set<std::string>{"src.txt", "store", c.linkName})) << c.linkName;
    EXPECT_TRUE(NamesIn(folder.File("store")).empty()) << c.linkName;
  }
}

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
  ASSERT_EQ(chmod(folder.File("store/real.dat").c_str(), 0600), 0);
  fs::create_symlink("store/real.dat", folder.File("zymble.dat"));
  folder.Write("src.txt", "One\t1\nTwo\t2\n");
  const RunResult result = RunProgram(ZYMBLEDAT_BIN, folder.Path(), {"build", "src.txt"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.Read("store/real.dat"), CatalogueImage(2, kDecrementing, {{"One", "1"}, {"Two", "2"}}));
  struct stat status {};
  ASSERT_EQ(stat(folder.File("store/real.dat").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0600u);
  EXPECT_TRUE(fs::is_symlink(folder.File("zymble.dat")));
  EXPECT_EQ(NamesIn(folder.File("store")), (std::set<std::string>{"real.dat"}));
}

TEST(ZymbledatBuildTarget, TheSourceItselfUnderAnyNameIsRefusedAndKept) {
  const std::string source = "One\t1\nTwo\t2\n";
  const struct {
    const char* target;   // the -o name, or nullptr for the catalogue found in the folder
    const char* sourceName;
    const char* extraName;  // a link or hard link made to src.txt first, if any
    bool hardLink;
  } cases[] = {
      {"src.txt", "src.txt", nullptr, false},
      {"./src.txt", "src.txt", nullptr, false},
      {"src.txt", "sub/../src.txt", nullptr, false},
      {"link.txt", "src.txt", "link.txt", false},
      {"other.txt", "src.txt", "other.txt", true},
      {nullptr, "zymble.dat", nullptr, false},
  };
  for (const auto& c : cases) {
    TempFolder folder;
    fs::create_directory(folder.File("sub"));
    const std::string sourceFile = std::string(c.sourceName) == "zymble.dat" ? "zymble.dat" : "src.txt";
    folder.Write(sourceFile, source);
    if (c.extraName && c.hardLink) fs::create_hard_link(folder.File("src.txt"), folder.File(c.extraName));
    if (c.extraName && !c.hardLink) fs::create_symlink("src.txt", folder.File(c.extraName));
    std::vector<std::string> arguments{"build"};
    if (c.target) arguments.insert(arguments.end(), {"-o", c.target});
    arguments.push_back(c.sourceName);
    const RunResult result = RunProgram(ZYMBLEDAT_BIN, folder.Path(), arguments);
    const std::string targetName = c.target ? c.target : "zymble.dat";
    EXPECT_EQ(result.status, 1) << targetName;
    EXPECT_EQ(result.err, "zymbledat: " + targetName + " is the source " + c.sourceName +
                              " itself; name another file for the catalogue; nothing written\n")
        << targetName;
    EXPECT_EQ(folder.Read(sourceFile), source) << targetName;
  }
  // Two files of the same text are two files: the build goes ahead.
  TempFolder folder;
  folder.Write("src.txt", source);
  folder.Write("copy.txt", source);
  const RunResult result = RunProgram(ZYMBLEDAT_BIN, folder.Path(), {"build", "-o", "copy.txt", "src.txt"});
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(folder.Read("copy.txt"), CatalogueImage(1, kIncrementing, {{"One", "1"}, {"Two", "2"}}));
}

}  // namespace
}  // namespace zymbles
