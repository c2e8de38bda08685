// Fuzz target: zymbledat's commands as its command line runs them, on the in-memory file system.
// Byte 0, bit 0 clear: the rest is a source, built with `zymbledat build` (bit 1: over an
// existing catalogue; bit 2: from standard input; bit 3: with --entry, bit 4: with --method,
// their values from bits 5 to 7), then listed, checked and shown. Bit 0 set: the rest is a
// catalogue image, listed, checked and shown.
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "main/program.h"
#include "support/memory_screen.h"
#include "support/catalogue_images.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"
#include "tools/catalogue_image.h"
#include "tools/command_line.h"
#include "tools/source_form.h"
#include "tools/tool_commands.h"
#include "support/catalogue_images.h"
#include "support/run_zymbles.h"

using namespace zymbles;
using fuzzing::Require;
using testing::CatalogueImage;

namespace {

struct ToolRun {
  int status = -1;
  std::string out, err;
};

// A command that only reads: the file is left as it was, unwritten, and unlocked.
ToolRun Zymbledat(const std::string& command, const std::string& image) {
  MemoryFileSystem files;
  const auto file = files.Add(std::string(kCatalogueName), image);
  std::ostringstream out, err;
  ToolRun run;
  try {
    run.status = RunZymbledat({command}, files, out, err);
  } catch (...) {
    std::abort();
  }
  run.out = out.str();
  run.err = err.str();
  Require(file->bytes == image && file->writes.empty() && !file->locked && files.replacements == 0);
  return run;
}

bool NormalRunSucceeds(const std::string& image) {
  MemoryFileSystem files;
  files.Add(std::string(kCatalogueName), image);
  MemoryScreen screen;
  ScriptedKeyboard keyboard;
  FixedClock clock;
  Services services{files, screen, keyboard, clock};
  return testing::RunZymbles("", services) == RunOutcome::Exited(0);
}

// The entries of an image as the fields the program sees.
std::vector<std::string> StoredEntries(const std::string& image) {
  std::vector<std::string> entries;
  for (int n = 1; n <= ImageEntryCount(image); ++n) entries.emplace_back(ImageEntryRecord(image, n));
  return entries;
}

// A listing read back as a source gives the same entries, field for field.
void RequireListingGivesBack(const std::string& listing, const std::vector<std::string>& stored) {
  const ParsedSource reread = ParseSource(listing);
  Require(reread.problems.empty());
  Require(reread.entries.size() == stored.size());
  for (std::size_t i = 0; i < stored.size(); ++i) {
    const SourceEntry& entry = reread.entries[i];
    Require(testing::EntryRecord(entry.stem, entry.description) == stored[i]);
  }
}

// Runs the build; no exception may escape it.
ToolRun Build(const std::vector<std::string>& arguments, MemoryFileSystem& files) {
  std::ostringstream out, err;
  ToolRun run;
  try {
    run.status = RunZymbledat(arguments, files, out, err);
  } catch (...) {
    std::abort();
  }
  run.out = out.str();
  run.err = err.str();
  return run;
}

void BuildFromSource(unsigned options, std::string_view text) {
  const bool overExisting = (options & 2) != 0;
  const bool fromInput = (options & 4) != 0;
  const long entryValue = static_cast<long>(options >> 5);
  const int methodValue = static_cast<int>(options >> 5) % 3;
  const std::string before = CatalogueImage(2, kDecrementing, testing::NumberedEntries(3));

  MemoryFileSystem files;
  files.Add("src.txt", std::string(text));
  files.standardInput = std::string(text);
  const auto old = overExisting ? files.Add(std::string(kCatalogueName), before) : nullptr;
  std::vector<std::string> arguments{"build", fromInput ? "-" : "src.txt"};
  if (options & 8) arguments.insert(arguments.end(), {"--entry", std::to_string(entryValue)});
  if (options & 16) arguments.insert(arguments.end(), {"--method", MethodName(methodValue)});
  const ToolRun build = Build(arguments, files);

  const ParsedSource parsed = ParseSource(text);
  const long count = static_cast<long>(parsed.entries.size());
  const bool entryFits = !(options & 8) || (entryValue >= 1 && entryValue <= count);
  Require(build.out.empty());
  Require(build.status == (parsed.problems.empty() && entryFits ? 0 : 1));
  if (old) Require(!old->locked);
  if (build.status != 0) {
    // Refused: a message, and nothing written.
    Require(!build.err.empty());
    Require(files.replacements == 0);
    if (old) Require(files.Find(std::string(kCatalogueName)) == old && old->bytes == before && old->writes.empty());
    if (!old) Require(files.Find(std::string(kCatalogueName)) == nullptr);
    // Each problem names a line of the text, or the text as a whole.
    const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const SourceProblem& problem : parsed.problems) Require(problem.line >= 0 && problem.line <= lines);
    return;
  }
  Require(build.err.empty());
  Require(files.replacements == 1);
  const auto made = files.Find(std::string(kCatalogueName));
  Require(made != nullptr && !made->locked);
  const std::string image = made->bytes;
  Require(image.size() == (parsed.entries.size() + 2) * kRecordLength);

  // The saved state: the old one when it still fits, else entry 1 incrementing; the options over it.
  HeaderState state{1, kIncrementing};
  if (old && count >= 2) state = HeaderState{2, kDecrementing};
  if (options & 8) state.currentEntry = static_cast<std::int16_t>(entryValue);
  if (options & 16) state.method = static_cast<std::int16_t>(methodValue);
  const ToolRun shown = Zymbledat("state", image);
  Require(shown.status == 0 && shown.err.empty());
  Require(shown.out == "entries: " + std::to_string(count) + "\ncurrent: " + std::to_string(state.currentEntry) +
                           "\nmethod: " + MethodName(state.method) + "\n");

  // The built file lists back to the entries of the source, and nothing in it stops the program.
  const ToolRun check = Zymbledat("check", image);
  Require(check.status == 0 && check.out.empty());
  const ToolRun list = Zymbledat("list", image);
  Require(list.status == 0 && list.err.empty());
  RequireListingGivesBack(list.out, StoredEntries(image));
  Require(StoredEntries(image).size() == parsed.entries.size());
  for (std::size_t i = 0; i < parsed.entries.size(); ++i) {
    const SourceEntry& entry = parsed.entries[i];
    Require(StoredEntries(image)[i] == testing::EntryRecord(entry.stem, entry.description));
  }
  Require(NormalRunSucceeds(image));
}

void ListAndCheck(const std::string& image) {
  const ToolRun check = Zymbledat("check", image);
  Require((check.status == 0) == check.out.empty());
  Require(check.err.empty());
  // The check finds everything that would stop the program.
  if (check.status == 0) Require(NormalRunSucceeds(image));

  const ToolRun list = Zymbledat("list", image);
  Require(list.status == 0 || list.status == 1);
  Require((list.status == 0) == list.err.empty());
  if (list.status == 0 && ImageEntryCount(image) >= 1) RequireListingGivesBack(list.out, StoredEntries(image));
  if (list.status == 0 && ImageEntryCount(image) < 1) Require(list.out.empty());

  const ToolRun state = Zymbledat("state", image);
  Require(state.status == 0 || state.status == 1);
  Require((state.status == 0) == state.err.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto [options, rest] = fuzzing::TakeOptions(data, size);
  if (options & 1) {
    ListAndCheck(std::string(rest));
  } else {
    BuildFromSource(options, rest);
  }
  return 0;
}
