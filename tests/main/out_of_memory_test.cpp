// Running out of memory anywhere: the allocator fails its Nth allocation, for every N a whole
// run of zymbles or a zymbledat command makes; each run ends as the clean run or with status 1,
// the out-of-memory message and the files as they were. Its own program, for the allocator.
#include <gtest/gtest.h>

#include <map>
#include <array>
#include <ostream>
#include <string>
#include <vector>

#include "catalogue/catalogue_format.h"
#include "errors/error_trap.h"
#include "main/failing_allocator.h"
#include "errors/expected_messages.h"
#include "main/program.h"
#include "support/catalogue_images.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"
#include "support/run_outcome_print.h"
#include "support/scripted_keyboard.h"
#include "tools/command_line.h"

namespace zymbles {
namespace {

using testing::CatalogueImage;
using testing::NumberedEntries;
using testing::allocations;
using testing::failEveryAllocation;
using testing::failingAllocation;

// Counts the allocations of one call with the Nth failing; false when fewer than N were made.
template <typename Body>
bool WithAllocationFailing(long n, Body body) {
  allocations = 0;
  failingAllocation = n;
  try {
    body();
  } catch (...) {
    failingAllocation = 0;
    ADD_FAILURE() << "an exception left the program, at allocation " << n;
  }
  failingAllocation = 0;
  return allocations >= n;
}

// A console that keeps its buffer the way the real one does (emptied by a flush, its room
// kept), and a message that needs no allocation, as the real one's does not.
class RecordingConsole : public Console {
 public:
  RecordingConsole() {
    shown.reserve(1 << 20);
    messages.reserve(4096);
  }
  void Print(std::string_view text) override { buffer_ += text; }
  void Locate(int, int) override { buffer_ += "@"; }
  void ViewportAndClear() override { buffer_ += "#"; }
  void Flush() override {
    shown += buffer_;
    buffer_.clear();
  }
  void Message(std::string_view text) override {
    Flush();
    if (messages.size() + text.size() <= messages.capacity()) messages += text;
  }
  std::optional<ScreenSize> Size() override { return std::nullopt; }
  void Release() override { Flush(); }

  std::string shown;
  std::string messages;

 private:
  std::string buffer_;
};

// A stream that writes into room of its own, as standard output and error do, so that only
// the command's own allocations are counted.
class FixedStream : public std::ostream {
 public:
  FixedStream() : std::ostream(&buffer_) {}
  std::string str() const { return buffer_.Text(); }

 private:
  struct Buffer : std::streambuf {
    Buffer() { setp(room.data(), room.data() + room.size()); }
    std::string Text() const { return std::string(pbase(), pptr()); }
    std::array<char, 1 << 16> room{};
  };
  Buffer buffer_;
};

struct Outcome {
  RunOutcome run = RunOutcome::Exited(-1);
  std::string header;  // the first six bytes of the catalogue after the run
  std::string bytes;
  std::string shown;
  std::string messages;
};

Outcome RunOnce(const std::string& image, const std::vector<const char*>& argv, const std::string& keys, long n,
                bool& reached) {
  MemoryFileSystem files;
  const auto file = files.Add("zymble.dat", image);
  RecordingConsole console;
  ScriptedKeyboard keyboard;
  keyboard.Type(keys);
  FixedClock clock("10:20:30");
  Services services{files, console, keyboard, clock};
  Outcome outcome;
  reached = WithAllocationFailing(n, [&] { outcome.run = Main(static_cast<int>(argv.size()), argv.data(), services); });
  outcome.bytes = file->bytes;
  outcome.header = file->bytes.substr(0, 6);
  outcome.shown = console.shown;
  outcome.messages = console.messages;
  EXPECT_FALSE(file->locked);
  return outcome;
}

TEST(OutOfMemory, EveryFailedAllocationOfARunEndsWithTheMemoryMessage) {
  const struct {
    const char* what;
    Method method;
    std::vector<const char*> argv;
    std::string keys;
    std::string cleanHeader;
  } cases[] = {
      {"normal run", kIncrementing, {"zymbles"}, "", "00 4 0"},
      {"normal run with a pause", kDecrementing, {"zymbles", "/p0"}, "", "00 2 1"},
      {"normal run, random", kRandom, {"zymbles"}, "", "00 9 2"},
      {"menu, saved", kIncrementing, {"zymbles", "x", "/s"}, "zz2a4", "00 4 1"},
      {"menu, abandoned", kIncrementing, {"zymbles", "/S"}, "z5", "00 3 0"},
  };
  for (const auto& c : cases) {
    const std::string image = CatalogueImage(3, c.method, NumberedEntries(10));
    long n = 1;
    for (;; ++n) {
      bool reached = false;
      const Outcome outcome = RunOnce(image, c.argv, c.keys, n, reached);
      if (!reached) {
        EXPECT_EQ(outcome.run, RunOutcome::Exited(0)) << c.what << ": the clean run";
        EXPECT_EQ(outcome.messages, "") << c.what;
        EXPECT_EQ(outcome.header, c.cleanHeader) << c.what;
        break;
      }
      EXPECT_EQ(outcome.run, RunOutcome::Exited(1)) << c.what << ", allocation " << n;
      EXPECT_EQ(outcome.messages, expected::kMemory) << c.what << ", allocation " << n;
      EXPECT_EQ(outcome.bytes, image) << c.what << ", allocation " << n;
      if (::testing::Test::HasFailure()) return;
    }
    // How many a run makes is the C++ library's affair (libstdc++ and libc++ differ); that the
    // sweep failed at least one of them shows the counting allocator stood before the run.
    EXPECT_GT(n, 1) << c.what << ": the run made no allocation that the sweep could fail";
  }
}

TEST(OutOfMemory, TheTrapsMessagesNeedNoAllocation) {
  failEveryAllocation = true;
  const TrapMessage memory = ErrorMessage(7);
  const TrapMessage unexpected = ErrorMessage(61);
  const TrapMessage output = ErrorMessage(RunError(52, "Bad file descriptor", FailedStream::kStandardOutput));
  failEveryAllocation = false;
  EXPECT_EQ(std::string(memory.Text()), expected::kMemory);
  EXPECT_EQ(std::string(unexpected.Text()), expected::Unexpected(" 61 "));
  EXPECT_EQ(std::string(output.Text()), "zymbles: cannot write to standard output: Bad file descriptor\n");
}

TEST(OutOfMemory, EveryFailedAllocationOfAToolCommandEndsWithItsMessage) {
  const std::string image = CatalogueImage(2, kDecrementing, NumberedEntries(4));
  const std::string source = "One\tthe first\nTwo\tthe second\nThree\tthe third\n";
  const std::vector<std::vector<std::string>> commands = {
      {"build", "source.txt"}, {"build", "-o", "new.dat", "--entry", "2", "source.txt"},
      {"list"}, {"state", "--entry=3", "--method", "random"}, {"check", "zymble.dat"}};
  for (const auto& arguments : commands) {
    const std::string what = arguments[0] + " " + arguments.back();
    std::map<std::string, std::string> clean;
    long n = 1;
    for (;; ++n) {
      MemoryFileSystem files;
      files.Add("zymble.dat", image);
      files.Add("source.txt", source);
      FixedStream out, err;
      int status = -1;
      const bool reached = WithAllocationFailing(n, [&] { status = RunZymbledat(arguments, files, out, err); });
      std::map<std::string, std::string> after;
      for (const std::string& name : files.ListNames(".")) after[name] = files.Find(name)->bytes;
      if (!reached) {
        EXPECT_EQ(status, 0) << what << ": the clean run; " << err.str();
        EXPECT_EQ(err.str(), "") << what;
        break;
      }
      EXPECT_EQ(status, 1) << what << ", allocation " << n;
      EXPECT_EQ(err.str(), "zymbledat: out of memory\n") << what << ", allocation " << n;
      const std::map<std::string, std::string> before = {{"source.txt", source}, {"zymble.dat", image}};
      EXPECT_EQ(after, before) << what << ", allocation " << n;
      if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(n, 1) << what << ": the sweep reached the command's allocations";
  }
}

}  // namespace
}  // namespace zymbles
