// The built programs running out of memory: a preloaded allocator fails every allocation from
// the Nth of main on, for each N up to the clean run; each run ends as the clean run did, or
// with status 1, the out-of-memory message and the folder's files as they were.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "catalogue/catalogue_format.h"
#include "support/catalogue_images.h"
#include "support/run_program.h"

namespace zymbles {
namespace {

using testing::CatalogueImage;
using testing::Launch;
using testing::NumberedEntries;
using testing::Outcome;
using testing::TempFolder;

#if !defined(ZYMBLES_SANITIZE) && !defined(ZYMBLES_COVERAGE) && defined(__GLIBC__)
using Files = std::map<std::string, std::string>;

// No run makes more allocations than this; a sweep that gets here has lost its end.
constexpr long kMostAllocations = 400;

Files FilesIn(const TempFolder& folder) {
  Files files;
  for (const auto& item : std::filesystem::directory_iterator(folder.Path())) {
    const std::string name = item.path().filename().string();
    files[name] = folder.Read(name);
  }
  return files;
}

struct Result {
  Outcome outcome;
  Files files;
  bool reached = false;  // the allocator failed at least one allocation
};

// Runs the program on a fresh folder holding `before`; failAt 0 fails nothing.
Result RunFailingFrom(long failAt, const std::string& program, const std::vector<std::string>& arguments,
                      const std::string& input, const Files& before) {
  TempFolder folder, marks;
  for (const auto& [name, bytes] : before) folder.Write(name, bytes);
  Launch launch{arguments, input};
  launch.program = program;
  // The menu draws only on a terminal.
  if (arguments == std::vector<std::string>{"/S"}) launch.output = testing::Output::kTerminal;
  launch.environment = {"LD_PRELOAD=" ZYMBLES_FAILING_MALLOC, "ZYMBLES_FAIL_MALLOC_REACHED=" + marks.File("reached")};
  if (failAt != 0) launch.environment.push_back("ZYMBLES_FAIL_MALLOC_AT=" + std::to_string(failAt));
  Result result;
  result.outcome = testing::Run(folder.Path(), launch);
  result.files = FilesIn(folder);
  result.reached = std::filesystem::exists(marks.File("reached"));
  return result;
}
#endif

TEST(OutOfMemoryEndToEnd, EveryFailingAllocationEndsAsTheCleanRunOrWithTheMemoryMessage) {
#if defined(ZYMBLES_SANITIZE)
  GTEST_SKIP() << "the sanitizers' run-times replace malloc themselves: a preloaded allocator does not mix with them";
#elif defined(ZYMBLES_COVERAGE)
  GTEST_SKIP() << "gcov writes its counters at the exit through malloc, which the preloaded allocator has made fail";
#elif !defined(__GLIBC__)
  GTEST_SKIP() << "the failing allocator finds the C library's through glibc's dlsym(RTLD_NEXT) and __libc_start_main";
#else
  const std::string catalogue = CatalogueImage(2, kIncrementing, NumberedEntries(5));
  const std::string older = CatalogueImage(3, kDecrementing, NumberedEntries(4));
  const std::string source = "One\tthe first\nTwo\tthe second\nThree\tthe third\n";
  const struct {
    const char* what;
    std::string program;
    std::vector<std::string> arguments;
    std::string input;
    Files before;
    std::string memoryMessage;
  } cases[] = {
      {"zymbles", ZYMBLES_BIN, {}, "", {{"zymble.dat", catalogue}},
       "An OUT OF MEMORY error has occured.  Program aborted.\n"},
      {"zymbles /S, z4", ZYMBLES_BIN, {"/S"}, "z4", {{"zymble.dat", catalogue}},
       "An OUT OF MEMORY error has occured.  Program aborted.\n"},
      {"zymbledat build -o x.dat src.txt, a new x.dat", ZYMBLEDAT_BIN, {"build", "-o", "x.dat", "src.txt"}, "",
       {{"src.txt", source}}, "zymbledat: out of memory\n"},
      {"zymbledat build -o x.dat src.txt, over an older x.dat", ZYMBLEDAT_BIN, {"build", "-o", "x.dat", "src.txt"}, "",
       {{"src.txt", source}, {"x.dat", older}}, "zymbledat: out of memory\n"},
      {"zymbledat list", ZYMBLEDAT_BIN, {"list"}, "", {{"zymble.dat", catalogue}}, "zymbledat: out of memory\n"},
  };
  for (const auto& c : cases) {
    const Result clean = RunFailingFrom(0, c.program, c.arguments, c.input, c.before);
    ASSERT_FALSE(clean.reached) << c.what;
    ASSERT_TRUE(clean.outcome.exited) << c.what << ": the clean run; " << clean.outcome.err;
    ASSERT_EQ(clean.outcome.code, 0) << c.what << ": the clean run; " << clean.outcome.err;
    ASSERT_EQ(clean.outcome.err, "") << c.what;
    long memoryFailures = 0;
    long n = 1;
    for (; n <= kMostAllocations; ++n) {
      const Result run = RunFailingFrom(n, c.program, c.arguments, c.input, c.before);
      const std::string at = std::string(c.what) + ", failing from allocation " + std::to_string(n);
      ASSERT_FALSE(run.outcome.timedOut) << at;
      ASSERT_TRUE(run.outcome.exited) << at << ": ended by signal " << run.outcome.code << "; " << run.outcome.err;
      ASSERT_NE(run.outcome.code, 134) << at << "; " << run.outcome.err;
      const bool asClean = run.outcome.code == clean.outcome.code && run.outcome.out == clean.outcome.out &&
                           run.outcome.err == clean.outcome.err && run.files == clean.files;
      if (!run.reached) {
        // The run made fewer than n allocations: it is the clean run, and the sweep is done.
        EXPECT_TRUE(asClean) << at << ": a run the allocator never failed differs from the clean run; "
                             << run.outcome.err;
        break;
      }
      if (asClean) continue;  // the failure was met another way (an unbuffered stream, a smaller block)
      EXPECT_EQ(run.outcome.code, 1) << at;
      EXPECT_EQ(run.outcome.err, c.memoryMessage) << at;
      EXPECT_EQ(run.files, c.before) << at << ": the folder's files changed";
      if (::testing::Test::HasFailure()) return;
      ++memoryFailures;
    }
    EXPECT_LE(n, kMostAllocations) << c.what << ": the sweep never reached a run without a failing allocation";
    EXPECT_GT(memoryFailures, 0) << c.what << ": no failing allocation reached the program's memory message";
  }
#endif
}

}  // namespace
}  // namespace zymbles
