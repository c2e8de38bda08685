// Reading and writing the source form of catalogue entries.
#include "tools/source_form.h"

#include <algorithm>
#include <cstdio>

#include "catalogue/catalogue_format.h"
#include "services/cp437.h"
#include "services/text.h"
#include "tools/fit_table.h"
#include "tools/transliteration.h"

namespace zymbles {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr char32_t kNoBreakSpace = U'\u00A0';

std::string CodePointName(char32_t codePoint) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(codePoint));
  return name;
}

// Characters that would not show between quotes on a terminal: controls, combining marks,
// the invisible formatting characters.
bool Invisible(char32_t codePoint) {
  return codePoint < 0x20 || (codePoint >= 0x7F && codePoint < 0xA0) || codePoint == 0xAD ||
         (codePoint >= 0x0300 && codePoint <= 0x036F) || (codePoint >= 0x200B && codePoint <= 0x200F) ||
         (codePoint >= 0x2028 && codePoint <= 0x202E) || (codePoint >= 0x2060 && codePoint <= 0x206F) ||
         codePoint == 0xFEFF;
}

// U+2014 "—": the code point, and the character itself where it shows.
std::string CharacterName(char32_t codePoint) {
  std::string name = CodePointName(codePoint);
  if (!Invisible(codePoint)) {
    name += " \"";
    AppendUtf8(name, codePoint);
    name += '"';
  }
  return name;
}

// Printable ASCII: code page 437 shows codes 32 to 126 as themselves.
bool IsOwnCode(unsigned char byte) { return byte >= 0x20 && byte < 0x7F; }

void AppendSourceCharacters(std::string& out, std::string_view codes) {
  for (const char byte : codes) {
    const auto code = static_cast<unsigned char>(byte);
    AppendUtf8(out, code == 0 ? kNulSymbol : kCp437ToUnicode[code]);
  }
}

std::string Quoted(std::string_view codes) {
  std::string text = "\"";
  AppendSourceCharacters(text, codes);
  return text + '"';
}

// A message quotes this much of a field at most: what a user edits a source for, and more.
constexpr std::size_t kQuotedStart = 100;

// The field, or only its start with the mark and the length when it is longer than that.
std::string QuotedStart(std::string_view codes) {
  if (codes.size() <= kQuotedStart) return Quoted(codes);
  std::string text = "\"";
  AppendSourceCharacters(text, codes.substr(0, kQuotedStart));
  return text + "...\" (" + std::to_string(codes.size()) + " characters)";
}

// A description is cut after its last whole word when that ends this close to the limit.
constexpr std::size_t kWordCutReach = 20;

// Where a field over its width is cut: the stem at the width, the description after its
// last whole word when one ends near the limit, else at the width too.
std::size_t CutLength(std::string_view codes, std::size_t width, bool atWord) {
  if (atWord && codes[width] != ' ') {
    const std::size_t blank = codes.rfind(' ', width - 1);
    if (blank != std::string_view::npos && blank + kWordCutReach >= width) return TrimTrailingBlanks(codes.substr(0, blank)).size();
  }
  return TrimTrailingBlanks(codes.substr(0, width)).size();
}

// One field of a line, read into codes: every fault found goes to problems; with fit,
// the changes made instead go to changes.
struct FieldReader {
  std::string_view fieldName;  // as messages name it
  std::size_t width;
  bool cutAtWord;  // a field over its width is cut after a whole word (see CutLength)
  int& cutCount;   // counts this field's cuts
  bool fit;
  std::vector<std::string>& problems;
  std::vector<std::string>& changes;
  FitCounts& counts;

  void Read(std::string_view text, std::string& codes) {
    std::size_t characters = 0;
    bool afterBadBytes = false;
    char32_t previous = 0;  // the character before, which some transliterations depend on
    codes.reserve(codes.size() + text.size());
    while (!text.empty()) {
      // A run of printable ASCII, nearly all of a source, stands for its own codes.
      std::size_t run = 0;
      while (run < text.size() && IsOwnCode(static_cast<unsigned char>(text[run]))) ++run;
      if (run > 0) {
        characters += run;
        codes.append(text.substr(0, run));
        previous = static_cast<unsigned char>(text[run - 1]);
        text.remove_prefix(run);
        afterBadBytes = false;
        continue;
      }
      char32_t codePoint = 0;
      const std::size_t length = DecodeUtf8(text, codePoint);
      const std::string_view bytes = text.substr(0, length);
      text.remove_prefix(length);
      ++characters;
      // Only a refused or replaced character needs its place spelt out.
      const auto where = [&] { return " in the " + std::string(fieldName) + " (character " + std::to_string(characters) + ")"; };
      const bool badBytes = codePoint == kReplacementCharacter && length == 1;
      if (badBytes) {
        if (fit) {
          char byte[8];
          std::snprintf(byte, sizeof byte, "0x%02X", static_cast<unsigned>(static_cast<unsigned char>(bytes[0])));
          Replace("the byte " + std::string(byte) + ", which is not UTF-8,", "?", codes, where());
          ++counts.noFormByScript["non-UTF-8"];
        } else if (!afterBadBytes) {
          problems.push_back("bytes that are not UTF-8" + where());
        }
      } else if (codePoint == kNulSymbol) {
        codes += '\0';
      } else if (codePoint == U'\t') {
        problems.push_back("a second TAB" + where() + "; only one TAB, the one after the stem, may stand in a line");
      } else if (const int code = codePoint == kNoBreakSpace ? -1 : UnicodeToCp437(codePoint); code >= 0) {
        codes += static_cast<char>(code);
      } else if (fit) {
        const std::optional<std::string_view> letters = Transliteration(codePoint, previous);
        const std::string_view replacement = letters ? *letters : FitReplacement(codePoint);
        Replace(CharacterName(codePoint), replacement, codes, where());
        if (!letters && replacement == "?") ++counts.noFormByScript[ScriptOf(codePoint)];
      } else if (codePoint == kNoBreakSpace) {
        problems.push_back("U+00A0, the no-break space" + where() + ", is code 255, which a catalogue cannot store");
      } else {
        problems.push_back(CharacterName(codePoint) + where() + " is not a character of code page 437");
      }
      afterBadBytes = badBytes;
      previous = codePoint;
    }
    if (!fit) {
      if (characters > width) {
        problems.push_back("the " + std::string(fieldName) + " has " + std::to_string(characters) +
                           " characters; at most " + std::to_string(width) + " fit");
      }
      return;
    }
    // Blanks past the width change nothing: the field is filled with blanks anyway.
    if (TrimTrailingBlanks(codes).size() <= width) {
      if (codes.size() > width) codes.resize(width);
      return;
    }
    const std::size_t kept = CutLength(codes, width, cutAtWord);
    changes.push_back("cut the " + std::string(fieldName) + " " + QuotedStart(codes) + " to " + Quoted(codes.substr(0, kept)));
    codes.resize(kept);
    ++cutCount;
  }

  // Puts the code page 437 characters of replacement (UTF-8) in the place of what.
  void Replace(const std::string& what, std::string_view replacement, std::string& codes, const std::string& where) {
    changes.push_back((replacement.empty() ? "removed " + what + " from" : "replaced " + what + " with \"" + std::string(replacement) + "\" in") +
                      where.substr(3));
    ++counts.charactersReplaced;
    while (!replacement.empty()) {
      char32_t codePoint = 0;
      replacement.remove_prefix(DecodeUtf8(replacement, codePoint));
      codes += static_cast<char>(UnicodeToCp437(codePoint));
    }
  }
};

bool SkippedLine(std::string_view line) {
  return line.empty() || line.front() == '#' || line.find_first_not_of(" \t") == std::string_view::npos;
}

// UTF-16 text: its byte order mark, or the NUL bytes of its ASCII characters all on even or
// all on odd places (UTF-8 text holds no NUL byte but by mistake). The name iconv knows it
// by, or empty for other text.
std::string_view Utf16Form(std::string_view text) {
  if (text.substr(0, 2) == "\xFF\xFE" || text.substr(0, 2) == "\xFE\xFF") return "UTF-16";
  const std::size_t sample = std::min<std::size_t>(text.size(), 256) & ~std::size_t{1};
  std::size_t even = 0, odd = 0;
  for (std::size_t at = 0; at < sample; ++at) {
    if (text[at] == '\0') ++(at % 2 == 0 ? even : odd);
  }
  if (sample < 2 || (even == 0) == (odd == 0) || (even + odd) * 4 < sample) return "";
  return odd > 0 ? "UTF-16LE" : "UTF-16BE";
}

}  // namespace

ParsedSource ParseSource(std::string_view text, bool fit) {
  ParsedSource parsed;
  if (const std::string_view form = Utf16Form(text); !form.empty()) {
    parsed.problems.push_back({0, "UTF-16: convert it to UTF-8 (iconv -f " + std::string(form) + " -t UTF-8), then build that"});
    return parsed;
  }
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
    std::vector<std::string> problems;
    std::vector<std::string> changes;
    if (tab == std::string_view::npos) {
      problems.push_back("no TAB between the stem and the description");
    } else {
      FieldReader{"stem", kNameLength, false, parsed.counts.stemsCut, fit, problems, changes, parsed.counts}.Read(
          line.substr(0, tab), entry.stem);
      FieldReader{"description", kTextLength, true, parsed.counts.descriptionsCut, fit, problems, changes, parsed.counts}
          .Read(line.substr(tab + 1), entry.description);
    }
    if (problems.empty()) {
      if (parsed.entries.size() == static_cast<std::size_t>(kMaxStoredEntry)) {
        if (!reportedTooMany) problems.push_back("one entry too many: a catalogue holds at most " + std::to_string(kMaxStoredEntry));
        reportedTooMany = true;
      } else {
        parsed.entries.push_back(std::move(entry));
      }
    }
    for (std::string& problem : problems) parsed.problems.push_back({lineNumber, std::move(problem)});
    for (std::string& change : changes) parsed.changes.push_back({lineNumber, std::move(change)});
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
