// Reading and writing the source form of catalogue entries.
#include "tools/source_form.h"

#include <algorithm>
#include <cstdio>

#include "catalogue/catalogue_format.h"
#include "services/cp437.h"
#include "services/text.h"

namespace zymbles {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char32_t kNoBreakSpace = U'\u00A0';

std::string CodePointName(char32_t codePoint) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
  return name;
}

// Printable ASCII: code page 437 shows codes 32 to 126 as themselves.
bool IsOwnCode(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

// Translates one field to codes; on failure fills problem and returns false.
bool FieldCodes(std::string_view text, std::string_view fieldName, std::size_t width, std::string& codes,
                std::string& problem) {
  std::size_t characters = 0;
  codes.reserve(codes.size() + text.size());
  while (!text.empty()) {
    // A run of printable ASCII, nearly all of a source, stands for its own codes.
    std::size_t run = 0;
    while (run < text.size() && IsOwnCode(static_cast<unsigned char>(text[run]))) ++run;
    if (run > 0) {
      characters += run;
      codes.append(text.substr(0, run));
      text.remove_prefix(run);
      continue;
    }
    char32_t codePoint = 0;
    const std::size_t length = DecodeUtf8(text, codePoint);
    ++characters;
    // Only a refused character needs its place spelt out.
    const auto where = [&] { return " in the " + std::string(fieldName) + " (character " + std::to_string(characters) + ")"; };
    int code = -1;
    if (codePoint == 0xFFFD && length == 1) {
      problem = "bytes that are not UTF-8" + where();
      return false;
    } else if (codePoint == kNulSymbol) {
      code = 0;
    } else if (codePoint == U'\t') {
      problem = "a second TAB" + where() + "; only one TAB, the one after the stem, may stand in a line";
      return false;
    } else if (codePoint == kNoBreakSpace) {
      problem = "U+00A0, the no-break space" + where() + ", is code 255, which a catalogue cannot store";
      return false;
    } else {
      code = UnicodeToCp437(codePoint);
    }
    if (code < 0) {
      problem = CodePointName(codePoint) + where() + " is not a character of code page 437";
      return false;
    }
    codes += static_cast<char>(code);
    text.remove_prefix(length);
  }
  if (characters > width) {
    problem = "the " + std::string(fieldName) + " has " + std::to_string(characters) + " characters; at most " +
              std::to_string(width) + " fit";
    return false;
  }
  return true;
}

bool SkippedLine(std::string_view line) {
  return line.empty() || line.front() == '#' || line.find_first_not_of(' ') == std::string_view::npos;
}

void AppendSourceCharacters(std::string& out, std::string_view codes) {
  for (const char byte : codes) {
    const auto code = static_cast<unsigned char>(byte);
    AppendUtf8(out, code == 0 ? kNulSymbol : kCp437ToUnicode[code]);
  }
}

}  // namespace

ParsedSource ParseSource(std::string_view text) {
  ParsedSource parsed;
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark) text.remove_prefix(kByteOrderMark.size());
  // Room for every line at once: growing the list entry by entry copied it over and over.
  std::size_t lines = 1;
  for (auto at = text.find('\n'); at != std::string_view::npos; at = text.find('\n', at + 1)) ++lines;
  parsed.entries.reserve(std::min<std::size_t>(lines, kMaxStoredEntry));
  int lineNumber = 0;
  bool reportedTooMany = false;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    if (SkippedLine(line)) continue;

    const std::size_t tab = line.find('\t');
    SourceEntry entry;
    std::string problem;
    if (tab == std::string_view::npos) {
      problem = "no TAB between the stem and the description";
    } else if (FieldCodes(line.substr(0, tab), "stem", kNameLength, entry.stem, problem) &&
               FieldCodes(line.substr(tab + 1), "description", kTextLength, entry.description, problem)) {
      if (parsed.entries.size() == static_cast<std::size_t>(kMaxStoredEntry)) {
        if (!reportedTooMany) problem = "one entry too many: a catalogue holds at most " + std::to_string(kMaxStoredEntry);
        reportedTooMany = true;
      } else {
        parsed.entries.push_back(std::move(entry));
      }
    }
    if (!problem.empty()) parsed.problems.push_back({lineNumber, problem});
  }
  if (parsed.entries.empty() && parsed.problems.empty()) {
    parsed.problems.push_back({0, "no entries; a catalogue needs at least one"});
  }
  return parsed;
}

std::string SourceLine(std::string_view stemCodes, std::string_view descriptionCodes) {
  std::string line;
  AppendSourceCharacters(line, TrimTrailingBlanks(stemCodes));
  line += '\t';
  AppendSourceCharacters(line, TrimTrailingBlanks(descriptionCodes));
  line += '\n';
  return line;
}

}  // namespace zymbles
