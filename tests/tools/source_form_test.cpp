// The source form: every storable code survives a listing and a build; lines skipped and refused.
#include <gtest/gtest.h>

#include "catalogue/catalogue_format.h"
#include "tools/source_form.h"

namespace zymbles {
namespace {

TEST(SourceForm, EveryStorableCodeSurvivesListingAndBuilding) {
  // Codes 0 to 254 spread over stems and descriptions, each field as full as it may be.
  std::vector<SourceEntry> written;
  for (int code = 0; code <= 254;) {
    SourceEntry entry;
    for (std::size_t i = 0; i < kNameLength && code <= 254; ++i) entry.stem += static_cast<char>(code++);
    for (std::size_t i = 0; i < kTextLength && code <= 254; ++i) entry.description += static_cast<char>(code++);
    written.push_back(entry);
  }
  std::string source;
  for (const SourceEntry& entry : written) source += SourceLine(entry.stem, entry.description);

  const ParsedSource parsed = ParseSource(source);
  ASSERT_TRUE(parsed.problems.empty()) << parsed.problems.front().line << ": " << parsed.problems.front().message;
  ASSERT_EQ(parsed.entries.size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    // Trailing blanks are left out of the listing; the field's own filling puts them back.
    EXPECT_EQ(FixedField(parsed.entries[i].stem, kNameLength), FixedField(written[i].stem, kNameLength)) << i;
    EXPECT_EQ(FixedField(parsed.entries[i].description, kTextLength), FixedField(written[i].description, kTextLength))
        << i;
  }
}

TEST(SourceForm, ListingShowsCodesAsTheirCharactersAndTrimsOnlyTrailingBlanks) {
  const struct {
    std::string stem, description, line;
  } cases[] = {
      {"Caf\x82-   ", "  two blanks first  ", "Café-\t  two blanks first\n"},
      {std::string("A\0", 2), std::string("\0 x \0", 5), "A␀\t␀ x ␀\n"},
      {"\x01\x0D\x7F", "\xE0\xFE", "☺♪⌂\tα■\n"},
      {"", "", "\t\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(SourceLine(c.stem, c.description), c.line);
}

TEST(SourceForm, SkipsCommentsEmptyLinesByteOrderMarkAndLineEndCarriageReturns) {
  const ParsedSource parsed =
      ParseSource("\xEF\xBB\xBF# a comment\r\n\r\n   \nOne-\tfirst\r\n#Two-\tcommented out\n\tno stem\nThree-\tlast");
  ASSERT_TRUE(parsed.problems.empty());
  ASSERT_EQ(parsed.entries.size(), 3u);
  const struct {
    const char *stem, *description;
  } expected[] = {{"One-", "first"}, {"", "no stem"}, {"Three-", "last"}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(parsed.entries[i].stem, expected[i].stem);
    EXPECT_EQ(parsed.entries[i].description, expected[i].description);
  }
}

TEST(SourceForm, RefusesBadLinesEachWithItsNumber) {
  const std::string longStem(14, 's');
  const std::string longText(72, 't');
  const ParsedSource parsed = ParseSource("# fine\nGood\tline\n" + longStem + "\tx\nGood\tline\nx\t" + longText +
                                          "\nno tab\nx\ty\tz\nx\tab\xE2\x82\xAC\nx\t\xC2\xA0\n\xC3(\ty\n\x07\ty\n");
  const struct {
    int line;
    std::string message;
  } expected[] = {
      {3, "the stem has 14 characters; at most 13 fit"},
      {5, "the description has 72 characters; at most 71 fit"},
      {6, "no TAB between the stem and the description"},
      {7, "a second TAB in the description (character 2); only one TAB, the one after the stem, may stand in a line"},
      {8, "U+20AC in the description (character 3) is not a character of code page 437"},
      {9, "U+00A0, the no-break space in the description (character 1), is code 255, which a catalogue cannot store"},
      {10, "bytes that are not UTF-8 in the stem (character 1)"},
      {11, "U+0007 in the stem (character 1) is not a character of code page 437"},
  };
  ASSERT_EQ(parsed.problems.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(parsed.problems[i].line, expected[i].line);
    EXPECT_EQ(parsed.problems[i].message, expected[i].message);
  }
}

TEST(SourceForm, CountsEntriesFromOneToTheMostTheHeaderCanName) {
  std::string source;
  for (int i = 1; i <= kMaxStoredEntry; ++i) source += "s\td\n";
  EXPECT_TRUE(ParseSource(source).problems.empty());
  source += "# a comment does not count\ns\td\ns\td\n";
  const ParsedSource tooMany = ParseSource(source);
  ASSERT_EQ(tooMany.problems.size(), 1u);
  EXPECT_EQ(tooMany.problems[0].line, kMaxStoredEntry + 2);
  EXPECT_EQ(tooMany.problems[0].message, "one entry too many: a catalogue holds at most 9999");

  const ParsedSource none = ParseSource("# only a comment\n\n");
  ASSERT_EQ(none.problems.size(), 1u);
  EXPECT_EQ(none.problems[0].line, 0);
  EXPECT_EQ(none.problems[0].message, "no entries; a catalogue needs at least one");
}

}  // namespace
}  // namespace zymbles
