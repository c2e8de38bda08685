// What each of the tool's commands does with its files.
#include "tools/tool_commands.h"

#include <algorithm>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_format.h"
#include "errors/run_error.h"
#include "services/text.h"
#include "tools/catalogue_check.h"
#include "tools/catalogue_image.h"
#include "tools/source_form.h"
#include "tools/tool_failure.h"
#include "tools/tool_files.h"

namespace zymbles {
namespace {

constexpr std::string_view kMethodNames[] = {"incrementing", "decrementing", "random"};

std::string Range(long high) { return "1 to " + std::to_string(high); }

// "no stems", "1 stem", "2 stems".
std::string Count(int count, const std::string& thing) {
  if (count == 0) return "no " + thing + "s";
  return std::to_string(count) + " " + thing + (count == 1 ? "" : "s");
}

constexpr std::string_view kStandardInputName = "(standard input)";

// The catalogue named on the command line, or standard input for "-", as a whole image.
std::string ReadCatalogueImage(const ToolOptions& options, FileSystem& fileSystem, std::string& name,
                               OpenedCatalogue* keepOpen) {
  if (options.file == "-") {
    name = kStandardInputName;
    try {
      return fileSystem.ReadStandardInput();
    } catch (const RunError& error) {
      throw FailureOn("standard input", error);
    }
  }
  OpenedCatalogue catalogue = OpenToolCatalogue(options.file, fileSystem);
  name = catalogue.name;
  if (!keepOpen) return ReadAndClose(catalogue);
  try {
    std::string bytes(catalogue.file->Length(), '\0');
    catalogue.file->ReadAt(0, bytes.data(), bytes.size());
    *keepOpen = std::move(catalogue);
    return bytes;
  } catch (const RunError& error) {
    throw FailureOn(catalogue.name, error);
  }
}

// Reports on err why this is no catalogue, each reason a line; false when it is one.
bool RefusedAsNoCatalogue(const std::string& name, std::uint64_t length, const CatalogueRecord& header,
                          std::ostream& err) {
  const std::vector<std::string> reasons = NotACatalogue(length, header);
  for (const std::string& reason : reasons) err << "zymbledat: " << name << ": not a catalogue: " << reason << '\n';
  return !reasons.empty();
}

// The existing target of a build, locked, or, when there is none yet, the name to make it
// under: the name found in the folder, which may be a dangling link the build must refuse.
OpenedCatalogue OpenBuildTarget(const std::optional<std::string>& name, FileSystem& fileSystem) {
  OpenedCatalogue target;
  try {
    OpenNamedOrFound(name, fileSystem, target);
    return target;
  } catch (const RunError& error) {
    if (target.name.empty()) target.name = kCatalogueName;
    if (error.Number() != errors::kFileNotFound) throw FailureOn(target.name, error, "; nothing written");
  }
  target.file = nullptr;
  return target;
}

// Does step on the open catalogue; a failure of the file services is told naming the file.
template <typename Step>
void NamingTheFile(const OpenedCatalogue& catalogue, Step step) {
  try {
    step(*catalogue.file);
  } catch (const RunError& error) {
    throw FailureOn(catalogue.name, error);
  }
}

void CloseNamingIt(const OpenedCatalogue& catalogue) {
  NamingTheFile(catalogue, [](File& file) { file.Close(); });
}

CatalogueRecord ReadHeader(File& file) {
  CatalogueRecord header;
  file.ReadAt(0, header.bytes.data(), kRecordLength);
  return header;
}

}  // namespace

std::string MethodName(int method) {
  if (method >= kIncrementing && method <= kRandom) return std::string(kMethodNames[method]);
  return std::to_string(method);
}

std::optional<int> MethodForName(std::string_view name) {
  std::optional<int> found;
  for (int method = kIncrementing; method <= kRandom; ++method) {
    const std::string_view full = kMethodNames[method];
    if (!StartsIgnoringAsciiCase(full, name)) continue;
    if (found) return std::nullopt;  // the start of two names
    found = method;
  }
  return found;
}

int RunBuild(const ToolOptions& options, FileSystem& fileSystem, std::ostream& err) {
  const std::string sourceName = options.source == "-" ? std::string(kStandardInputName) : options.source;
  const std::string text = ReadSourceText(options.source, fileSystem);
  // The lock on the old file is held until the new one has taken its place.
  OpenedCatalogue target = OpenBuildTarget(options.file, fileSystem);
  // Written over by its own catalogue, the source would be lost: the same file under
  // any name (./src.txt, a link, another hard link) is refused.
  bool sameFile = false;
  try {
    sameFile = target.file && options.source != "-" && target.file->IsNamedBy(options.source);
  } catch (const RunError& error) {
    throw FailureOn(options.source, error, "; nothing written");
  }
  if (sameFile) {
    throw ToolFailure(target.name + " is the source " + sourceName +
                      " itself; name another file for the catalogue; nothing written");
  }
  const ParsedSource parsed = ParseSource(text, options.fit);
  const auto report = [&](const std::vector<SourceProblem>& lines) {
    for (const SourceProblem& line : lines) {
      err << sourceName;
      if (line.line > 0) err << ':' << line.line;
      err << ": " << line.message << '\n';
    }
  };
  if (!parsed.problems.empty()) {
    report(parsed.problems);
    return kToolFailed;
  }
  const long entryCount = static_cast<long>(parsed.entries.size());
  if (options.entry && (*options.entry < 1 || *options.entry > entryCount)) {
    throw ToolFailure("--entry " + std::to_string(*options.entry) + " is outside " + Range(entryCount) +
                      ", the entries of " + sourceName + "; nothing written");
  }

  HeaderState state{1, kIncrementing};
  if (target.file) {
    std::optional<HeaderState> saved;
    try {
      saved = ReadableState(ReadHeader(*target.file));
    } catch (const RunError& error) {
      throw FailureOn(target.name, error, "; nothing written");
    }
    if (saved && StateFits(*saved, static_cast<int>(entryCount))) state = *saved;
  }
  if (options.entry) state.currentEntry = static_cast<std::int16_t>(*options.entry);
  if (options.method) state.method = static_cast<std::int16_t>(*options.method);
  ReplaceCatalogue(target, BuildCatalogueImage(parsed.entries, state), fileSystem);
  if (options.fit) {
    report(parsed.changes);
    err << sourceName << ": cut " << Count(parsed.counts.stemsCut, "stem") << " and "
        << Count(parsed.counts.descriptionsCut, "description") << ", replaced "
        << Count(parsed.counts.charactersReplaced, "character");
    // What became "?" for want of any form, by script: "no form for 2 CJK, 1 emoji".
    const char* separator = "; no form, so \"?\", for ";
    for (const auto& [script, count] : parsed.counts.noFormByScript) {
      err << separator << count << ' ' << script;
      separator = ", ";
    }
    err << '\n';
  }
  if (target.file) {
    try {
      target.file->Close();
    } catch (const RunError&) {
      // The new catalogue is in place and on the disk; the old file it replaced is no
      // longer the catalogue, so failing to close it loses nothing.
    }
  }
  return 0;
}

int RunList(const ToolOptions& options, FileSystem& fileSystem, std::ostream& out, std::ostream& err) {
  std::string name;
  const std::string image = ReadCatalogueImage(options, fileSystem, name, nullptr);
  if (RefusedAsNoCatalogue(name, image.size(), ImageHeader(image), err)) return kToolFailed;
  int status = 0;
  std::string listing;
  for (int n = 1; n <= ImageEntryCount(image); ++n) {
    const std::string_view record = ImageEntryRecord(image, n);
    const std::string_view stem = record.substr(0, kNameLength);
    const std::string_view description = record.substr(kNameLength);
    const std::string where = "entry " + std::to_string(n) + ": ";
    if (FirstUnscramblable(stem) != 0 || FirstUnscramblable(description) != 0) {
      err << where << "holds a byte (255) that cannot be unscrambled; not listed\n";
      status = kToolFailed;
      continue;
    }
    const std::string line = SourceLine(Unscramble(stem), Unscramble(description));
    if (line.front() == '#') {
      err << where << "the stem begins with \"#\", so a build of this listing would skip its line as a comment\n";
      status = kToolFailed;
    } else if (line.find_first_not_of(" \t\n") == std::string::npos) {
      err << where << "the stem and the description are blank, so a build of this listing would skip its line\n";
      status = kToolFailed;
    }
    listing += line;
  }
  out << listing;
  return status;
}

namespace {

// The three lines of state; a state zymbles would report as damage is told and fails.
int TellState(const std::string& name, int entryCount, const HeaderState& state, std::ostream& out, std::ostream& err) {
  out << "entries: " << entryCount << "\ncurrent: " << state.currentEntry << "\nmethod: " << MethodName(state.method)
      << '\n';
  if (!StateFits(state, entryCount)) {
    err << "zymbledat: " << name << ": the saved state is out of range, which zymbles reports as damage\n";
    return kToolFailed;
  }
  return 0;
}

// "state -": the catalogue read from standard input, told and never written.
int StateOfImage(const ToolOptions& options, FileSystem& fileSystem, std::ostream& out, std::ostream& err) {
  std::string name;
  const std::string image = ReadCatalogueImage(options, fileSystem, name, nullptr);
  CatalogueRecord header;
  std::copy_n(image.data(), std::min(image.size(), header.bytes.size()), header.bytes.data());
  const std::optional<HeaderState> state = ReadableState(header);
  if (image.size() % kRecordLength != 0 || !state) {
    RefusedAsNoCatalogue(name, image.size(), header, err);
    return kToolFailed;
  }
  return TellState(name, EntryCountForLength(image.size()), *state, out, err);
}

}  // namespace

int RunState(const ToolOptions& options, FileSystem& fileSystem, std::ostream& out, std::ostream& err) {
  if (options.file == "-") return StateOfImage(options, fileSystem, out, err);
  OpenedCatalogue catalogue = OpenToolCatalogue(options.file, fileSystem);
  std::uint64_t length = 0;
  CatalogueRecord loaded;
  NamingTheFile(catalogue, [&](File& file) {
    length = file.Length();
    loaded = ReadHeader(file);
  });
  const int entryCount = EntryCountForLength(length);
  std::optional<HeaderState> state = ReadableState(loaded);
  // Nothing is written into a file that is not whole records; a header that cannot be read
  // is only written over with both switches, below.
  if (length % kRecordLength != 0 || (!state && !options.entry && !options.method)) {
    CloseNamingIt(catalogue);
    RefusedAsNoCatalogue(catalogue.name, length, loaded, err);
    return kToolFailed;
  }
  if (options.entry || options.method) {
    if (entryCount < 1) throw ToolFailure(catalogue.name + " holds no entries; nothing written");
    if (!state && !(options.entry && options.method)) {
      throw ToolFailure("the header of " + catalogue.name +
                        " cannot be read; give both --entry and --method to write a new one; nothing written");
    }
    const long entry = options.entry ? *options.entry : state->currentEntry;
    const int method = options.method ? *options.method : state->method;
    const long highest = HighestStorableEntry(entryCount);
    if (entry < 1 || entry > highest) {
      throw ToolFailure((options.entry ? "--entry " : "the saved entry ") + std::to_string(entry) + " is outside " +
                        Range(highest) + "; nothing written");
    }
    if (method < kIncrementing || method > kRandom) {
      throw ToolFailure("the saved method, " + std::to_string(method) + ", is not 0, 1 or 2; give --method; nothing written");
    }
    state = HeaderState{static_cast<std::int16_t>(entry), static_cast<std::int16_t>(method)};
    NamingTheFile(catalogue, [&](File& file) {
      WriteHeaderOrRestore(file, EncodeHeader(state->currentEntry, state->method), loaded);
    });
  }
  CloseNamingIt(catalogue);

  return TellState(catalogue.name, entryCount, *state, out, err);
}

int RunCheck(const ToolOptions& options, FileSystem& fileSystem, std::ostream& out) {
  std::string name;
  OpenedCatalogue catalogue;
  const std::string image = ReadCatalogueImage(options, fileSystem, name, &catalogue);
  std::vector<std::string> problems = CheckCatalogue(image);
  if (catalogue.file) {
    try {
      // A file open for reading only would refuse a normal run's save.
      catalogue.file->CheckWritable();
    } catch (const RunError& error) {
      if (error.Number() != errors::kPathFileAccessError) throw FailureOn(name, error);
      problems.push_back("the file cannot be written (" + FileErrorText(error) +
                         "), so zymbles would stop with a message where it saves the next entry");
    }
    CloseNamingIt(catalogue);
  }
  for (const std::string& problem : problems) out << problem << '\n';
  return problems.empty() ? 0 : kToolFailed;
}

}  // namespace zymbles
