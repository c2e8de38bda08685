// zymbles -h/--help and -V/--version end to end, and the options refused: the text on standard output, the catalogue never opened.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include "catalogue/catalogue_format.h"
#include "support/catalogue_images.h"
#include "support/run_program.h"
#include "support/system_reason.h"

namespace zymbles {
namespace {

using testing::CatalogueImage;
using testing::Launch;
using testing::NumberedEntries;
using testing::Outcome;
using testing::Output;
using testing::RunProgram;
using testing::SystemReason;
using testing::TempFolder;

// Compared whole with the output of -h and --help, so one changed space or line break in the
// program's help text fails the first test; the two texts have to change together.
const std::string kUsage =
    "usage: zymbles [/S] [/P[d]] [CATALOGUE | FOLDER]\n"
    "       zymbles -h | --help | -V | --version\n"
    "\n"
    "Shows the current entry of the catalogue zymble.dat in the current folder\n"
    "(its name in any case, such as ZYMBLE.DAT) and moves on to the next entry\n"
    "for the following run. A CATALOGUE file named is used instead, and in a\n"
    "FOLDER named its zymble.dat, found as in the current folder.\n"
    "\n"
    "  /S    the setup menu: 1, 2, 3 pick the method, A and Z move through the\n"
    "        entries, 4 saves, 5 leaves without saving\n"
    "  /P    keep the output for 2 seconds or until a key is pressed\n"
    "  /Pd   the same, up to d + 1 seconds (d is a digit)\n"
    "  -h, --help       show this text\n"
    "  -V, --version    show the version\n"
    "\n"
    "The switches may be written in either case and given together (/s/p5).\n"
    "A word made of /S, /P and /Pd alone is switches; any other word that\n"
    "names a file or folder is the catalogue or its folder. A word that names\n"
    "nothing is refused as a path when it holds a \"/\" after its first\n"
    "character, a \"\\\" or a \".\", or begins with \"~\" (/var/pics, ../x);\n"
    "else it is read for the switches as before (/SETUP is /S). Other words\n"
    "beginning with \"-\" are refused. A refused command line ends with status 2.\n"
    "Make a catalogue with zymbledat(1); see zymbles(1) for the rest.\n";

// Runs each of the four arguments against each of four folders, sixteen runs in all, with a new
// TempFolder for each so that no run meets a file left by another.
TEST(ZymblesInformation, HelpAndVersionAloneAnswerAndLeaveTheCatalogueAsItWas) {
  const struct {
    std::string argument;
    std::string out;
  } cases[] = {{"--help", kUsage}, {"-h", kUsage}, {"--version", "zymbles 1.0.0\n"}, {"-V", "zymbles 1.0.0\n"}};
  // A sound catalogue, one whose state zymbles reports as damage, one in another case, and
  // a folder where the catalogue would be: none of them is looked at.
  const std::string sound = CatalogueImage(2, kIncrementing, NumberedEntries(3));
  // The saved entry, 9, lies past the last of the three entries, which is what makes the state
  // damaged while the records themselves are well formed.
  const std::string damaged = CatalogueImage(9, kIncrementing, NumberedEntries(3));
  for (const auto& c : cases) {
    // The first element spells out its pair type because the list's element type is deduced from
    // it; the braced elements after it could not supply one. An empty name stands for the folder
    // case.
    for (const auto& [name, image] : {std::pair<std::string, std::string>{"zymble.dat", sound},
                                      {"zymble.dat", damaged},
                                      {"ZYMBLE.DAT", sound},
                                      {"", ""}}) {
      TempFolder folder;
      if (!name.empty()) folder.Write(name, image);
      // A normal run on such a folder ends with status 1 and the access message, so status 0 here
      // shows that the catalogue's name was not opened.
      if (name.empty()) std::filesystem::create_directory(folder.File("zymble.dat"));
      const auto result = RunProgram(ZYMBLES_BIN, folder.Path(), {c.argument});
      EXPECT_EQ(result.status, 0) << c.argument << " " << name;
      EXPECT_EQ(result.out, c.out);
      EXPECT_EQ(result.err, "");
      if (!name.empty()) {
        // A completed normal run would move the saved entry from 2 to 3 in the header, so equal
        // bytes also show that no entry was used up.
        EXPECT_EQ(folder.Read(name), image) << c.argument << " " << name;
      }
    }
  }
}

TEST(ZymblesInformation, AnyOtherOptionIsRefusedWithStatusTwoAndTheCatalogueUntouched) {
  // Only the word alone is a question; any other word that begins with "-" is a mistake,
  // told in one line, and never uses up an entry.
  const std::vector<std::vector<std::string>> commandLines = {
      {"--help", "x"}, {"--version", "--help"}, {"--HELP"}, {"-x"},  {"--hlep"},
      {"--versions"},  {"x", "--help"},         {"--help "}, {"-v"}, {"-s"}, {"/S", "-h"}};
  for (const auto& arguments : commandLines) {
    TempFolder folder;
    const std::string image = CatalogueImage(2, kIncrementing, NumberedEntries(3));
    folder.Write("zymble.dat", image);
    // The input "5" is the menu's key for leaving without saving, so if "/S" with "-h" did open
    // the menu, it would have a key to end on.
    const auto result = RunProgram(ZYMBLES_BIN, folder.Path(), arguments, "5");
    EXPECT_EQ(result.status, 2) << arguments[0];
    EXPECT_EQ(result.out, "") << arguments[0];
    // A count of exactly one fails both for a silent refusal and for one that prints the whole
    // usage text.
    EXPECT_EQ(std::count(result.err.begin(), result.err.end(), '\n'), 1) << result.err;
    EXPECT_NE(result.err.find("see \"zymbles --help\""), std::string::npos) << result.err;
    EXPECT_EQ(folder.Read("zymble.dat"), image) << arguments[0];
  }
}

TEST(ZymblesInformation, AnAnswerThatCannotBeWrittenEndsWithStatusOne) {
  const struct {
    Output output;
    // Both cases expect the same wording and differ only in the system's reason, unlike a normal
    // run, which reports a full device with another message.
    std::string err;
  } cases[] = {
      {Output::kClosed, "zymbles: cannot write to standard output: " + SystemReason(EBADF) + "\n"},
      {Output::kFull, "zymbles: cannot write to standard output: " + SystemReason(ENOSPC) + "\n"},
  };
  const bool full = testing::HasFullDevice();
  for (const auto& [output, err] : cases) {
    if (output == Output::kFull && !full) continue;
    for (const std::string argument : {"--help", "--version"}) {
      TempFolder folder;
      Launch launch;
      launch.arguments = {argument};
      launch.output = output;
      const Outcome outcome = testing::Run(folder.Path(), launch);
      // When a signal ends the run, code holds the signal's number, so without this check signal 1
      // would pass for status 1.
      EXPECT_TRUE(outcome.exited) << argument;
      EXPECT_EQ(outcome.code, 1) << argument;
      EXPECT_EQ(outcome.err, err) << argument;
    }
  }
  // Skipping only after the loop lets the closed-output case run on every system; a failure
  // recorded there still counts as a failure, not as a skip.
  if (!full) GTEST_SKIP() << "this system has no /dev/full: the full device's case was left out";
}

}  // namespace
}  // namespace zymbles
