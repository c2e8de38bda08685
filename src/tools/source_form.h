// The catalogue's source form: UTF-8 text, one entry a line, the stem, a TAB, the description.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace zymbles {

// Code 0 shows as a blank on screen; in the source it is written as this symbol so it survives.
constexpr char32_t kNulSymbol = U'\u2400';

struct SourceEntry {
  std::string stem;         // code page 437 codes, as written (not yet filled to the field width)
  std::string description;  // the same
};

struct SourceProblem {
  int line = 0;  // 0: the problem is the source as a whole
  std::string message;
};

// What build --fit changed.
struct FitCounts {
  int stemsCut = 0;
  int descriptionsCut = 0;
  int charactersReplaced = 0;
  // Of those, the ones no table has a form for, written "?": how many of each script
  // ("CJK", "emoji", ...; "non-UTF-8" for bytes that are not UTF-8).
  std::map<std::string_view, int> noFormByScript;
};

struct ParsedSource {
  std::vector<SourceEntry> entries;
  std::vector<SourceProblem> problems;  // every fault of each line, in line order
  std::vector<SourceProblem> changes;   // with fit: each cut and replacement, in line order
  FitCounts counts;
};

// Reads every entry of a source text. Empty lines, lines of blanks and TABs only and lines
// that begin with "#" are skipped; a CR before the line end is dropped; a byte order mark
// at the very start is skipped. UTF-16 text is refused as a whole. With fit, a field over
// its width is cut and a character that code page 437 lacks is replaced (transliteration.h,
// then the table of fit_table.h), each change noted.
ParsedSource ParseSource(std::string_view text, bool fit = false);

// The source line of one entry, line break included: each field's trailing blanks
// removed, every code as the character it shows as, code 0 as kNulSymbol.
std::string SourceLine(std::string_view stemCodes, std::string_view descriptionCodes);

}  // namespace zymbles
