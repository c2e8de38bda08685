// Fuzz target: zymbledat's build on arbitrary source text, and its list and check on arbitrary
// catalogue images. Byte 0: bit 0 clear, the rest is a source; set, the rest is a catalogue image.
// Building runs the parse and layout that the build command writes out (the command's own file
// handling works on the real disk only); list and check run as the command line runs them.
#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "main/program.h"
#include "support/memory_screen.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"
#include "tools/catalogue_image.h"
#include "tools/command_line.h"
#include "tools/source_form.h"

using namespace zymbles;
using fuzzing::Require;

namespace {

struct ToolRun {
  int status = -1;
  std::string out, err;
};

ToolRun Zymbledat(const std::string& command, const std::string& image) {
  MemoryFileSystem files;
  const auto file = files.Add(std::string(kCatalogueName), image);
  std::ostringstream out, err;
  ToolRun run;
  run.status = RunZymbledat({command}, files, out, err);
  run.out = out.str();
  run.err = err.str();
  Require(file->bytes == image && file->writes.empty() && !file->locked);
  return run;
}

int NormalRun(const std::string& image) {
  MemoryFileSystem files;
  files.Add(std::string(kCatalogueName), image);
  MemoryScreen screen;
  ScriptedKeyboard keyboard;
  FixedClock clock;
  Services services{files, screen, keyboard, clock};
  return Main("", services);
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
    Require(Scramble(FixedField(entry.stem, kNameLength)) + Scramble(FixedField(entry.description, kTextLength)) ==
            stored[i]);
  }
}

void BuildFromSource(unsigned options, std::string_view text) {
  const ParsedSource parsed = ParseSource(text);
  if (!parsed.problems.empty()) {
    // Refused; each problem names a line of the text, or the text as a whole.
    const long lines = static_cast<long>(std::count(text.begin(), text.end(), '\n')) + 1;
    for (const SourceProblem& problem : parsed.problems) Require(problem.line >= 0 && problem.line <= lines);
    return;
  }
  Require(!parsed.entries.empty());
  const int count = static_cast<int>(parsed.entries.size());
  const HeaderState state{static_cast<std::int16_t>(1 + (options >> 1) % static_cast<unsigned>(count)),
                          static_cast<std::int16_t>((options >> 1) % 3)};
  const std::string image = BuildCatalogueImage(parsed.entries, state);
  Require(image.size() == (parsed.entries.size() + 2) * kRecordLength);

  const ToolRun check = Zymbledat("check", image);
  Require(check.status == 0 && check.out.empty());
  const ToolRun list = Zymbledat("list", image);
  Require(list.status == 0 && list.err.empty());
  RequireListingGivesBack(list.out, StoredEntries(image));
  Require(NormalRun(image) == 0);
}

void ListAndCheck(const std::string& image) {
  const ToolRun check = Zymbledat("check", image);
  Require((check.status == 0) == check.out.empty());
  Require(check.err.empty());
  // The check finds everything that would stop the program.
  if (check.status == 0) Require(NormalRun(image) == 0);

  const ToolRun list = Zymbledat("list", image);
  Require(list.status == 0 || list.status == 1);
  Require((list.status == 0) == list.err.empty());
  if (list.status == 0 && ImageEntryCount(image) >= 1) RequireListingGivesBack(list.out, StoredEntries(image));
  if (list.status == 0 && ImageEntryCount(image) < 1) Require(list.out.empty());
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
