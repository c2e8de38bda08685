// The fault sweep: each operation of a run's files and console fails in turn, with each
// kind of fault, and every run must end as the clean run did or with status 1 and a true
// message, the catalogue old or new but whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue_format.h"
#include "main/program.h"
#include "support/catalogue_images.h"
#include "support/fault_plan.h"
#include "support/fixed_clock.h"
#include "support/memory_file_system.h"
#include "support/memory_screen.h"
#include "support/run_outcome_print.h"
#include "support/scripted_keyboard.h"
#include "support/run_zymbles.h"
#include "tools/command_line.h"

namespace zymbles {
namespace {

using testing::CatalogueImage;
using testing::HeaderWithState;
using testing::NumberedEntries;

struct Fault {
  int number;
  const char* reason;
  bool torn;
};

// The faults each operation is tried with: an I/O error, before any byte and after half
// of them, a full disk after half, denied access, and the system out of memory.
constexpr Fault kFaults[] = {
    {57, "Input/output error", false},
    {57, "Input/output error", true},
    {61, "No space left on device", true},
    {70, "Permission denied", false},
    {7, "Cannot allocate memory", false},
};

const std::string kAccessMessage =
    "Unable to access ZYMBLE.DAT make sure it is in the same directory as\n"
    "ZYMBLES.EXE and it is located in the current directory.  An example:\n"
    "    cd <directory that contains ZYMBLES>\n"
    "    ZYMBLES\n";
const std::string kMemoryMessage = "An OUT OF MEMORY error has occured.  Program aborted.\n";
const std::string kDiskFullMessage =
    "An unexpected error has occured (code # 61 ).  Please send this\n"
    "error code to this program's author so that he can fix this bug.\n"
    "Also, make sure you have a copy of the original, unmodified program.\n"
    "Thank you.\n";
const std::string kDamageText = "ZYMBLE.DAT has internal damage.  Aborted.\n";

// The message a run that met this fault must end with, for zymbledat and for zymbles on the
// catalogue called name in the current folder, /home/user.
std::string ExpectedMessage(const FaultPlan& plan, const std::string& name = "") {
  // A message that cannot be written is lost; the run still ends with status 1.
  if (plan.failed == Operation::kMessage) return "";
  // Standard output that cannot be written is named, with the reason; a full disk keeps its message.
  if (plan.failed == Operation::kFlush && plan.errorNumber != 61) {
    return std::string("zymbles: cannot write to standard output: ") + plan.reason + "\n";
  }
  if (plan.errorNumber == 7) return kMemoryMessage;
  const std::string fixed = plan.errorNumber == 61 ? kDiskFullMessage : kAccessMessage;
  if (name.empty()) return fixed;
  // zymbles names what failed: standard output, the folder's listing, the name it opened.
  if (plan.failed == Operation::kFlush) return fixed + "zymbles: standard output: " + plan.reason + "\n";
  const std::string path = plan.failed == Operation::kList                      ? "/home/user"
                           : plan.failed == Operation::kOpen && plan.failAt == 1 ? "/home/user/zymble.dat"
                                                                                : "/home/user/" + name;
  return fixed + "zymbles: " + path + ": " + plan.reason + "\n";
}

std::string Describe(const std::string& what, const FaultPlan& plan) {
  std::ostringstream text;
  text << what << ": operation " << plan.failAt << " ("
       << (plan.failed ? OperationName(*plan.failed) : std::string_view("never reached")) << ") fails with "
       << plan.errorNumber << (plan.torn ? ", torn" : "");
  return text.str();
}

FaultPlan PlanFor(int n, const Fault& fault) {
  FaultPlan plan;
  plan.failAt = n;
  plan.errorNumber = fault.number;
  plan.reason = fault.reason;
  plan.torn = fault.torn;
  return plan;
}

// Whether a write, a replacement or a creation came before the operation that failed.
bool WrittenBeforeTheFault(const FaultPlan& plan) {
  for (std::size_t i = 0; i + 1 < plan.log.size() && i + 1 < static_cast<std::size_t>(plan.failAt); ++i) {
    const Operation done = plan.log[i];
    if (done == Operation::kWrite || done == Operation::kReplace || done == Operation::kCreate) return true;
  }
  return false;
}

// ---- zymbles ----

// Whether the operation that failed was the run's first flush, the one that shows the entry.
bool FirstFlushFailed(const FaultPlan& plan) {
  if (plan.failed != Operation::kFlush) return false;
  for (std::size_t i = 0; i + 1 < static_cast<std::size_t>(plan.failAt); ++i) {
    if (plan.log[i] == Operation::kFlush) return false;
  }
  return true;
}

// The one call of the program's entry point.
RunOutcome RunMain(std::string_view switches, Services& services) { return testing::RunZymbles(switches, services); }

struct ProgramCase {
  const char* what;
  std::string name;  // the catalogue's name in the folder
  std::string image;
  const char* tail;
  const char* keys;
  int status;             // of the clean run
  const char* savedState;  // the first six bytes of the catalogue after the clean run
  std::string damage = "";  // the line after the damage message of a clean run that ends with it
};

struct ProgramRun {
  bool escaped = false;
  RunOutcome outcome = RunOutcome::Exited(-1);
  std::string printed;
  std::string messages;
  std::string catalogue;
  bool locked = false;
};

ProgramRun RunProgram(const ProgramCase& c, FaultPlan* plan) {
  MemoryFileSystem files;
  const auto file = files.Add(c.name, c.image);
  MemoryScreen screen;
  ScriptedKeyboard keyboard;
  keyboard.Type(c.keys);
  FixedClock clock("10:20:30");
  files.faults = plan;
  screen.faults = plan;
  Services services{files, screen, keyboard, clock};
  ProgramRun run;
  try {
    run.outcome = RunMain(c.tail, services);
  } catch (...) {
    run.escaped = true;
  }
  run.printed = screen.printed;
  run.messages = screen.messages;
  run.catalogue = files.Find(c.name)->bytes;
  run.locked = file->locked;
  return run;
}

bool SameEnd(const ProgramRun& a, const ProgramRun& b) {
  return a.outcome == b.outcome && a.printed == b.printed && a.messages == b.messages && a.catalogue == b.catalogue;
}

// Sweeps every operation of the clean run with every fault.
void SweepProgram(const ProgramCase& c) {
  const ProgramRun clean = RunProgram(c, nullptr);
  EXPECT_FALSE(clean.escaped) << c.what;
  EXPECT_EQ(clean.outcome, RunOutcome::Exited(c.status)) << c.what;
  EXPECT_EQ(clean.catalogue.substr(0, 6), c.savedState) << c.what;
  EXPECT_EQ(clean.messages, c.status == 0 ? "" : kDamageText + c.damage) << c.what;
  FaultPlan counting;
  RunProgram(c, &counting);
  EXPECT_GT(counting.operations, 2) << c.what;

  for (int n = 1; n <= counting.operations; ++n) {
    for (const Fault& fault : kFaults) {
      FaultPlan plan = PlanFor(n, fault);
      const ProgramRun run = RunProgram(c, &plan);
      const std::string where = Describe(c.what, plan);
      EXPECT_TRUE(plan.failed.has_value()) << where;
      EXPECT_FALSE(run.escaped) << where;
      EXPECT_FALSE(run.locked) << where;
      EXPECT_TRUE(run.catalogue == c.image || run.catalogue == clean.catalogue)
          << where << ": the catalogue is neither the old one nor the new one:\n"
          << run.catalogue.substr(0, kRecordLength);
      if (SameEnd(run, clean)) continue;
      EXPECT_EQ(run.outcome, RunOutcome::Exited(1)) << where;
      EXPECT_EQ(run.messages, ExpectedMessage(plan, c.name)) << where;
      // A fault before the save, or in it, leaves the saved state as it was: a display
      // that could not be written, a torn header.
      if (!WrittenBeforeTheFault(plan)) {
        EXPECT_EQ(run.catalogue, c.image) << where;
      }
      // Only an entry that reached the screen moves the position on.
      if (FirstFlushFailed(plan)) {
        EXPECT_EQ(run.catalogue, c.image) << where << ": saved though the display failed";
      }
    }
  }
}

TEST(FaultSweep, EveryFaultInARunEndsAsTheCleanRunOrWithStatusOneAndItsMessage) {
  const std::string three = CatalogueImage(2, kIncrementing, NumberedEntries(3));
  const ProgramCase cases[] = {
      {"incrementing", "zymble.dat", three, "", "", 0, "00 3 0"},
      {"decrementing", "zymble.dat", CatalogueImage(2, kDecrementing, NumberedEntries(3)), "", "", 0, "00 1 1"},
      // Found by its name in another case, through the folder's listing.
      {"random", "ZYMBLE.DAT", CatalogueImage(5, kRandom, NumberedEntries(10)), "", "", 0, "00 7 2"},
      {"menu, saved with 4", "zymble.dat", three, "/S", "Z24", 0, "00 3 1"},
      {"menu, left with 5", "zymble.dat", three, "/S", "Z5", 0, "00 2 0"},
      {"damaged", "zymble.dat", HeaderWithState("00 9 0") + three.substr(kRecordLength), "", "", 1, "00 9 0",
       "zymbles: /home/user/zymble.dat: the saved entry is 9, past the last one, 3\n"},
  };
  for (const ProgramCase& c : cases) SweepProgram(c);
}

// ---- zymbledat ----

const std::string kSource = "Alpha\tThe first\nBeta\tThe second\nGamma\tThe third\nDelta\tThe fourth\n";

struct ToolCase {
  const char* what;
  std::vector<std::string> arguments;
  std::string catalogueName;
  std::optional<std::string> catalogue;  // the catalogue before the run, when there is one
  const char* standardInput;
  int status;  // of the clean run
  // A build puts the new file in place whole, so it fails only when it changed nothing.
  bool allOrNothing;
};

struct ToolRun {
  bool escaped = false;
  int status = -1;
  std::string out;
  std::string err;
  std::optional<std::string> catalogue;
  std::vector<std::string> names;
  bool locked = false;
};

ToolRun RunTool(const ToolCase& c, FaultPlan* plan) {
  MemoryFileSystem files;
  files.Add("src.txt", kSource);
  std::shared_ptr<MemoryFileImage> old;
  if (c.catalogue) old = files.Add(c.catalogueName, *c.catalogue);
  files.standardInput = c.standardInput;
  files.faults = plan;
  std::ostringstream out;
  std::ostringstream err;
  ToolRun run;
  try {
    run.status = RunZymbledat(c.arguments, files, out, err);
  } catch (...) {
    run.escaped = true;
  }
  files.faults = nullptr;
  run.out = out.str();
  run.err = err.str();
  if (const auto now = files.Find(c.catalogueName)) {
    run.catalogue = now->bytes;
    run.locked = now->locked;
  }
  if (old) run.locked = run.locked || old->locked;
  run.names = files.ListNames(".");
  return run;
}

bool SameEnd(const ToolRun& a, const ToolRun& b) {
  return a.status == b.status && a.out == b.out && a.err == b.err && a.catalogue == b.catalogue && a.names == b.names;
}

void SweepTool(const ToolCase& c) {
  const ToolRun clean = RunTool(c, nullptr);
  EXPECT_FALSE(clean.escaped) << c.what;
  EXPECT_EQ(clean.status, c.status) << c.what << ": " << clean.err;
  FaultPlan counting;
  RunTool(c, &counting);
  EXPECT_GT(counting.operations, 1) << c.what;
  std::vector<std::string> before = {"src.txt"};
  if (c.catalogue) before.push_back(c.catalogueName);
  std::sort(before.begin(), before.end());

  for (int n = 1; n <= counting.operations; ++n) {
    for (const Fault& fault : kFaults) {
      FaultPlan plan = PlanFor(n, fault);
      const ToolRun run = RunTool(c, &plan);
      const std::string where = Describe(c.what, plan);
      EXPECT_TRUE(plan.failed.has_value()) << where;
      EXPECT_FALSE(run.escaped) << where;
      EXPECT_FALSE(run.locked) << where;
      const bool old = run.catalogue == c.catalogue && run.names == before;
      EXPECT_TRUE(run.catalogue == c.catalogue || run.catalogue == clean.catalogue)
          << where << ": the catalogue is neither the old one nor the new one";
      EXPECT_TRUE(run.names == before || run.names == clean.names) << where << ": files left behind";
      if (SameEnd(run, clean)) continue;
      EXPECT_EQ(run.status, 1) << where << ": " << run.err;
      // One line that names the file and the failure in the system's words; no listing or
      // state is printed.
      const bool namesTheFile = run.err.rfind("zymbledat: " + c.catalogueName + ": ", 0) == 0 ||
                                run.err.rfind("zymbledat: zymble.dat: ", 0) == 0 ||
                                run.err.rfind("zymbledat: src.txt: ", 0) == 0 ||
                                run.err.rfind("zymbledat: standard input: ", 0) == 0;
      EXPECT_TRUE(namesTheFile) << where << ": " << run.err;
      EXPECT_NE(run.err.find(std::string(": ") + fault.reason), std::string::npos) << where << ": " << run.err;
      EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << where << ": " << run.err;
      EXPECT_EQ(run.out, "") << where;
      if (run.err.find("nothing written") != std::string::npos) {
        EXPECT_TRUE(old) << where << ": " << run.err;
      }
      if (!WrittenBeforeTheFault(plan) || c.allOrNothing) {
        EXPECT_EQ(run.catalogue, c.catalogue) << where << ": a failed command leaves the old file";
      }
    }
  }
}

TEST(FaultSweep, EveryFaultInAToolCommandEndsAsTheCleanRunOrWithStatusOneAndItsReason) {
  const std::string image = CatalogueImage(2, kDecrementing, NumberedEntries(3));
  const ToolCase cases[] = {
      {"build new, from standard input", {"build", "-"}, "zymble.dat", std::nullopt, kSource.c_str(), 0, true},
      {"build over an existing catalogue", {"build", "src.txt"}, "zymble.dat", image, "", 0, true},
      // Found by its name in another case, through the folder's listing.
      {"list", {"list"}, "Zymble.Dat", image, "", 0, true},
      {"state", {"state"}, "zymble.dat", image, "", 0, true},
      // A failure to close after the header was written may mean it never reached the disk.
      {"state --entry", {"state", "--entry", "3", "--method", "random"}, "zymble.dat", image, "", 0, false},
      {"check", {"check"}, "zymble.dat", image, "", 0, true},
  };
  for (const ToolCase& c : cases) SweepTool(c);
}

}  // namespace
}  // namespace zymbles
