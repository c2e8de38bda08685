// The source form: every storable code survives a listing and a build; lines skipped and refused.
#include <gtest/gtest.h>

#include "catalogue/catalogue_format.h"
#include "services/cp437.h"
#include "tools/catalogue_check.h"
#include "tools/catalogue_image.h"
#include "tools/source_form.h"

namespace zymbles {
namespace {

// The trip goes through SourceLine to text and back through ParseSource. The 255 codes fill three
// entries of 13 + 71 = 84 codes, and the last three, 252 to 254, make a fourth entry with a short
// stem and an empty description. Code 255 stays out because a catalogue cannot store it. TAB and
// line feed are among the codes, so the listing must show codes 9 and 10 as other characters, or
// the parser would split the line there.
TEST(SourceForm, EveryStorableCodeSurvivesListingAndBuilding) {
  // Codes 0 to 254 spread over stems and descriptions, each field as full as it may be.
  std::vector<SourceEntry> written;
  // The loop header has no step: the two inner loops advance code, and both also stop after 254,
  // so the last entry may end anywhere in its fields.
  for (int code = 0; code <= 254;) {
    SourceEntry entry;
    for (std::size_t i = 0; i < kNameLength && code <= 254; ++i) entry.stem += static_cast<char>(code++);
    for (std::size_t i = 0; i < kTextLength && code <= 254; ++i) entry.description += static_cast<char>(code++);
    written.push_back(entry);
  }
  std::string source;
  for (const SourceEntry& entry : written) source += SourceLine(entry.stem, entry.description);

  const ParsedSource parsed = ParseSource(source);
  // Reading problems.front() is allowed here because googletest evaluates the streamed message
  // only after the assertion has failed, when the list is not empty.
  ASSERT_TRUE(parsed.problems.empty()) << parsed.problems.front().line << ": " << parsed.problems.front().message;
  ASSERT_EQ(parsed.entries.size(), written.size());
  for (std::size_t i = 0; i < written.size(); ++i) {
    // Trailing blanks are left out of the listing; the field's own filling puts them back.
    EXPECT_EQ(FixedField(parsed.entries[i].stem, kNameLength), FixedField(written[i].stem, kNameLength)) << i;
    EXPECT_EQ(FixedField(parsed.entries[i].description, kTextLength), FixedField(written[i].description, kTextLength))
        << i;
  }
}

// SourceLine is compared with lines written by hand, so a fault that ParseSource would undo on the
// way back cannot hide. The three blanks at the end of the first stem go, while the two that open
// its description stay. A blank before a final code 0 stays too, because code 0 is no blank. Two
// empty fields still give the TAB and the line end.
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

// The byte order mark stands before a "#", so it has to go first, or the line would no longer
// begin as a comment and would be refused for its missing TAB. A TAB with nothing before it still
// makes an entry, with an empty stem, and the last line counts although no line end follows it.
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
  // Both lengths are one over their limit, 14 against 13 and 72 against 71, so a check that is off
  // by one would let them through.
  const std::string longStem(14, 's');
  const std::string longText(72, 't');
  const ParsedSource parsed = ParseSource("# fine\nGood\tline\n" + longStem + "\tx\nGood\tline\nx\t" + longText +
                                          "\nno tab\nx\ty\tz\nx\tab\xE2\x82\xAC\nx\t\xC2\xA0\n\xC3(\ty\n\x07\ty\n" +
                                          "Too \xE2\x80\x94 long stem\xE2\x80\x8B\tit\xE2\x80\x99s \xF0\x9F\x98\x80\xE9\xE9!\n");
  // The rows stand in the order of the report: by line, then stem before description, and within a
  // field the faults of its characters before that of its length.
  const struct {
    int line;
    std::string message;
  } expected[] = {
      {3, "the stem has 14 characters; at most 13 fit"},
      {5, "the description has 72 characters; at most 71 fit"},
      {6, "no TAB between the stem and the description"},
      {7, "a second TAB in the description (character 2); only one TAB, the one after the stem, may stand in a line"},
      {8, "U+20AC \"€\" in the description (character 3) is not a character of code page 437"},
      {9, "U+00A0, the no-break space in the description (character 1), is code 255, which a catalogue cannot store"},
      {10, "bytes that are not UTF-8 in the stem (character 1)"},
      {11, "U+0007 in the stem (character 1) is not a character of code page 437"},
      // Every fault of a line at once; bytes that are not UTF-8 once for each run of them.
      {12, "U+2014 \"—\" in the stem (character 5) is not a character of code page 437"},
      {12, "U+200B in the stem (character 16) is not a character of code page 437"},
      {12, "the stem has 16 characters; at most 13 fit"},
      {12, "U+2019 \"’\" in the description (character 3) is not a character of code page 437"},
      {12, "U+1F600 \"😀\" in the description (character 6) is not a character of code page 437"},
      {12, "bytes that are not UTF-8 in the description (character 7)"},
  };
  ASSERT_EQ(parsed.problems.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(parsed.problems[i].line, expected[i].line);
    EXPECT_EQ(parsed.problems[i].message, expected[i].message);
  }
}

// With true as its second argument ParseSource alters a line to fit and records what it did in
// changes. The character numbers in the notes refer to the source, not to the stored text: in the
// "Signs" row the first sign becomes the four characters "(TM)", yet the euro sign two places on
// is still character 3. Replacing comes before cutting, so 69 letters and that sign grow to 73
// characters and lose two.
TEST(SourceFormFit, ReplacesFromTheTableCutsTheTooLongAndNotesEachChange) {
  // Sixty letters and a blank leave room for 10 more of the 71. The word "abcdefghijklmno" runs
  // over the limit and goes whole, while "abcdefghij" ends exactly at character 71 and stays.
  const std::string sixty(60, 'w');
  // In the Reach row the blank follows 51 letters, and 71 - 51 = 20, so the cut falls at the word.
  // In the Hard row it follows 50, which is 21 before the limit, and the cut keeps 50 + 1 + 20 =
  // 71 characters.
  const struct {
    std::string line;
    std::string stem, description;  // the codes stored
    // The notes in the order reported: stem before description, and a field's cut after its
    // replacements. In the Blanks row the list is empty although 83 characters shrink to 71,
    // because only blanks are lost.
    std::vector<std::string> changes;
  } cases[] = {
      {"Quotes-\t\u2018a\u2019 \u201Cb\u201D \u201Ec\u201F \u201Ad\u201B", "Quotes-", "'a' \"b\" \"c\" 'd'",
       {"replaced U+2018 \"\u2018\" with \"'\" in the description (character 1)",
        "replaced U+2019 \"\u2019\" with \"'\" in the description (character 3)",
        "replaced U+201C \"\u201C\" with \"\"\" in the description (character 5)",
        "replaced U+201D \"\u201D\" with \"\"\" in the description (character 7)",
        "replaced U+201E \"\u201E\" with \"\"\" in the description (character 9)",
        "replaced U+201F \"\u201F\" with \"\"\" in the description (character 11)",
        "replaced U+201A \"\u201A\" with \"'\" in the description (character 13)",
        "replaced U+201B \"\u201B\" with \"'\" in the description (character 15)"}},
      {"Dashes\u2013\ta\u2010b\u2011c\u2012d\u2014e\u2015f\u2212g\u2026", "Dashes-", "a-b-c-d-e-f-g...",
       {"replaced U+2013 \"\u2013\" with \"-\" in the stem (character 7)",
        "replaced U+2010 \"\u2010\" with \"-\" in the description (character 2)",
        "replaced U+2011 \"\u2011\" with \"-\" in the description (character 4)",
        "replaced U+2012 \"\u2012\" with \"-\" in the description (character 6)",
        "replaced U+2014 \"\u2014\" with \"-\" in the description (character 8)",
        "replaced U+2015 \"\u2015\" with \"-\" in the description (character 10)",
        "replaced U+2212 \"\u2212\" with \"-\" in the description (character 12)",
        "replaced U+2026 \"\u2026\" with \"...\" in the description (character 14)"}},
      // Spaces become blanks, invisible characters go; the bullet is code page 437's own.
      {"S\u00A0p\u202Fa\u2009c\u200Be\t\u2022 \u2023 \u25E6\u00AD", "S p a ce", "\x07 \x10 \x09",
       {"replaced U+00A0 \"\u00A0\" with \" \" in the stem (character 2)",
        "replaced U+202F \"\u202F\" with \" \" in the stem (character 4)",
        "replaced U+2009 \"\u2009\" with \" \" in the stem (character 6)",
        "removed U+200B from the stem (character 8)",
        "replaced U+2023 \"\u2023\" with \"\u25BA\" in the description (character 3)",
        "replaced U+25E6 \"\u25E6\" with \"\u25CB\" in the description (character 5)",
        "removed U+00AD from the description (character 6)"}},
      {"Signs\t\u2122 \u20AC \u00A9 \U0001F600 S\u00E3o e\u0301 \u0142\u00F8d\u017A", "Signs",
       "(TM) EUR (C) ? Sao e lodz",
       {"replaced U+2122 \"\u2122\" with \"(TM)\" in the description (character 1)",
        "replaced U+20AC \"\u20AC\" with \"EUR\" in the description (character 3)",
        "replaced U+00A9 \"\u00A9\" with \"(C)\" in the description (character 5)",
        "replaced U+1F600 \"\U0001F600\" with \"?\" in the description (character 7)",
        "replaced U+00E3 \"\u00E3\" with \"a\" in the description (character 10)",
        "removed U+0301 from the description (character 14)",
        "replaced U+0142 \"\u0142\" with \"l\" in the description (character 16)",
        "replaced U+00F8 \"\u00F8\" with \"o\" in the description (character 17)",
        "replaced U+017A \"\u017A\" with \"z\" in the description (character 19)"}},
      {"Bytes\xE9\t\x07\xFF", "Bytes?", "??",
       {"replaced the byte 0xE9, which is not UTF-8, with \"?\" in the stem (character 6)",
        "replaced U+0007 with \"?\" in the description (character 1)",
        "replaced the byte 0xFF, which is not UTF-8, with \"?\" in the description (character 2)"}},
      // The stem is cut where it is full; the description after its last whole word, when
      // one ends within 20 characters of the limit, else where it is full too.
      {"python3-django-filter\tok", "python3-djang", "ok",
       {"cut the stem \"python3-django-filter\" to \"python3-djang\""}},
      {"Word\t" + sixty + " abcdefghijklmno", "Word", sixty,
       {"cut the description \"" + sixty + " abcdefghijklmno\" to \"" + sixty + "\""}},
      {"Space\t" + sixty + " abcdefghij klm", "Space", sixty + " abcdefghij",
       {"cut the description \"" + sixty + " abcdefghij klm\" to \"" + sixty + " abcdefghij\""}},
      // The last blank exactly 20 before the limit still cuts at the word; one further back does not.
      {"Reach\t" + std::string(51, 'h') + " " + std::string(30, 'i'), "Reach", std::string(51, 'h'),
       {"cut the description \"" + std::string(51, 'h') + " " + std::string(30, 'i') + "\" to \"" + std::string(51, 'h') + "\""}},
      {"Hard\t" + std::string(50, 'h') + " " + std::string(30, 'i'), "Hard", std::string(50, 'h') + " " + std::string(20, 'i'),
       {"cut the description \"" + std::string(50, 'h') + " " + std::string(30, 'i') + "\" to \"" + std::string(50, 'h') + " " +
        std::string(20, 'i') + "\""}},
      // A replacement that makes the field too long is cut with it; blanks past the end change nothing.
      {"Grown\t" + std::string(69, 'g') + "\u2122", "Grown", std::string(69, 'g') + "(T",
       {"replaced U+2122 \"\u2122\" with \"(TM)\" in the description (character 70)",
        "cut the description \"" + std::string(69, 'g') + "(TM)\" to \"" + std::string(69, 'g') + "(T\""}},
      {"Blanks\tend" + std::string(80, ' '), "Blanks", "end" + std::string(68, ' '), {}},
      // Fields of exactly their width are whole: nothing is cut.
      {"ThirteenChars\t" + std::string(70, 'f') + "g", "ThirteenChars", std::string(70, 'f') + "g", {}},
      {"Words\t" + sixty + " abcdefghij", "Words", sixty + " abcdefghij", {}},
  };
  for (const auto& c : cases) {
    const ParsedSource parsed = ParseSource(c.line + "\n", true);
    ASSERT_TRUE(parsed.problems.empty()) << c.line << ": " << parsed.problems.front().message;
    ASSERT_EQ(parsed.entries.size(), 1u) << c.line;
    EXPECT_EQ(parsed.entries[0].stem, c.stem) << c.line;
    EXPECT_EQ(parsed.entries[0].description, c.description) << c.line;
    std::vector<std::string> changes;
    for (const SourceProblem& change : parsed.changes) {
      EXPECT_EQ(change.line, 1) << c.line;
      changes.push_back(change.message);
    }
    EXPECT_EQ(changes, c.changes) << c.line;
  }
}

// Fitting settles characters and lengths, but it cannot decide where a stem ends, so a missing TAB
// and a second TAB are refused in this mode too. Stems of 21 and 22 characters become the same 13
// here, and both entries are kept.
TEST(SourceFormFit, CountsItsChangesKeepsStemsThatBecameEqualAndStillRefusesWhatItCannotFit) {
  const ParsedSource parsed = ParseSource(
      "python3-django-filter\tone \u2014 two\npython3-django-filters\tx\u2026\n# skipped\nplain\tunchanged\n", true);
  ASSERT_TRUE(parsed.problems.empty());
  ASSERT_EQ(parsed.entries.size(), 3u);
  EXPECT_EQ(parsed.entries[0].stem, "python3-djang");
  EXPECT_EQ(parsed.entries[1].stem, "python3-djang");
  EXPECT_EQ(parsed.entries[2].stem, "plain");
  EXPECT_EQ(parsed.entries[2].description, "unchanged");
  EXPECT_EQ(parsed.counts.stemsCut, 2);
  EXPECT_EQ(parsed.counts.descriptionsCut, 0);
  // The dash and the ellipsis count as one each, although the ellipsis is stored as three
  // characters.
  EXPECT_EQ(parsed.counts.charactersReplaced, 2);
  ASSERT_EQ(parsed.changes.size(), 4u);
  EXPECT_EQ(parsed.changes[3].line, 2);

  const ParsedSource refused = ParseSource("no tab\na\tb\tc\n", true);
  ASSERT_EQ(refused.problems.size(), 2u);
  EXPECT_EQ(refused.problems[0].message, "no TAB between the stem and the description");
  EXPECT_EQ(refused.problems[1].line, 2);
}

// The text goes the whole way: ParseSource in fitting mode, BuildCatalogueImage, then
// CheckCatalogue, whose empty answer means no findings. The three ranges give 13308 + 512 + 1024 =
// 14844 characters, which make 124 lines.
TEST(SourceFormFit, AnyTextFitsAndBuildsACatalogueThatChecksClean) {
  // Every character of the first planes but the line and field breaks, 120 to a line: 20 for
  // the stem, 100 for the description.
  std::vector<char32_t> characters;
  for (char32_t c = 1; c < 0x3400; ++c) {
    if (c != U'\t' && c != U'\n' && c != U'\r' && (c < 0xD800 || c > 0xDFFF)) characters.push_back(c);
  }
  for (char32_t c = 0xFE00; c < 0x10000; ++c) characters.push_back(c);
  for (char32_t c = 0x1F300; c < 0x1F700; ++c) characters.push_back(c);
  std::string source;
  for (std::size_t at = 0; at < characters.size(); at += 120) {
    source += 'x';  // no line begins with "#" or holds only blanks
    for (std::size_t i = at; i < std::min(at + 120, characters.size()); ++i) {
      // The TAB goes in before the line's 21st character from the list. The last line gets 14844 -
      // 123 * 120 = 84 characters and so reaches this point too. If a change to the ranges left 20
      // or fewer over, that line would have no TAB and would be refused.
      if (i == at + 20) source += '\t';
      AppendUtf8(source, characters[i]);
    }
    source += '\n';
  }
  const ParsedSource parsed = ParseSource(source, true);
  ASSERT_TRUE(parsed.problems.empty()) << parsed.problems.front().line << ": " << parsed.problems.front().message;
  for (const SourceEntry& entry : parsed.entries) {
    EXPECT_LE(entry.stem.size(), kNameLength);
    EXPECT_LE(entry.description.size(), kTextLength);
    EXPECT_EQ((entry.stem + entry.description).find('\xFF'), std::string::npos);
  }
  EXPECT_TRUE(CheckCatalogue(BuildCatalogueImage(parsed.entries, {1, kIncrementing})).empty());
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
  // No single line is to blame for a source without entries, so the problem carries 0, a number no
  // real line has.
  EXPECT_EQ(none.problems[0].line, 0);
  EXPECT_EQ(none.problems[0].message, "no entries; a catalogue needs at least one");
}

}  // namespace
}  // namespace zymbles
