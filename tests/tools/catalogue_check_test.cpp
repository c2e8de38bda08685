// The catalogue image the tool builds, and the check that finds what would stop the program.
#include <gtest/gtest.h>

#include "catalogue/catalogue_format.h"
#include "support/catalogue_images.h"
#include "tools/catalogue_check.h"
#include "tools/catalogue_image.h"

namespace zymbles {
namespace {

using testing::CatalogueImage;
using testing::HeaderWithState;
using testing::NumberedEntries;

// Compares the tool's catalogue image with one from the test helper, then gives the checker good
// and damaged images and compares its list of problems word for word. An image is a row of 84-byte
// records: the header, the entries and one trailing record. The damaged images come from setting
// single bytes, swapping the header or cutting at record boundaries, so the expected counts and
// positions follow from that layout.
TEST(CatalogueImageBuild, LaysOutHeaderEntriesAndABlankTrailingRecord) {
  const std::vector<SourceEntry> entries = {{"Apple", "Red"}, {"", std::string(kTextLength, 'x')}, {"\x01", ""}};
  const std::string image = BuildCatalogueImage(entries, {3, kRandom});
  EXPECT_EQ(image, CatalogueImage(3, kRandom, {{"Apple", "Red"}, {"", std::string(kTextLength, 'x')}, {"\x01", ""}}));
  EXPECT_EQ(ImageEntryCount(image), 3);
  // Record 0 is the header and 1 to 3 are the entries, so the rest from record 4 must be exactly
  // one blank record.
  EXPECT_EQ(Unscramble(image.substr(4 * kRecordLength)), std::string(kRecordLength, ' '));
}

TEST(CatalogueCheck, ACatalogueTheProgramAcceptsHasNoProblems) {
  // The current entry equals the count, 2 of 2, the upper edge of the accepted range.
  EXPECT_TRUE(CheckCatalogue(CatalogueImage(2, kDecrementing, NumberedEntries(2))).empty());
  EXPECT_TRUE(CheckCatalogue(CatalogueImage(1, kIncrementing, {{"\xFE\xFE", std::string(kTextLength, '\x00')}})).empty());
}

TEST(CatalogueCheck, NamesEveryProblemAndTheEntryToBlame) {
  // Four entries make 6 records, 504 bytes; the "xy" added in a case below gives the 506 of its
  // message.
  const std::string good = CatalogueImage(1, kIncrementing, NumberedEntries(4));
  std::string badEntries = good;
  // With the header as record 0, entry n starts at n * kRecordLength. Offsets count from 0 and
  // messages from 1, so offset 3 is character 4.
  badEntries[2 * kRecordLength + 3] = '\xFF';                 // entry 2, stem character 4
  badEntries[4 * kRecordLength + kNameLength + 70] = '\xFF';  // entry 4, description character 71
  std::string trailingBad = good;
  trailingBad[5 * kRecordLength] = '\xFF';  // the record after the last entry is never read
  // Names entry 3, which is valid among four entries. The last case keeps three records after this
  // header, and the third of them becomes the trailing record: the count falls to 2, entry 3 is
  // out of range, and the bad byte of entry 4 is cut off.
  const std::string header = HeaderWithState("00 3 0");
  const struct {
    const char* what;
    std::string image;
    std::vector<std::string> problems;
  } cases[] = {
      {"bad bytes", badEntries,
       {"entry 2: the stem holds a byte (255) that cannot be unscrambled, at character 4",
        "entry 4: the description holds a byte (255) that cannot be unscrambled, at character 71"}},
      {"trailing record", trailingBad, {}},
      {"part of a record", good + "xy",
       {"the length, 506 bytes, is not whole 84-byte records; the last 2 bytes are never read"}},
      {"no entries", good.substr(0, 2 * kRecordLength),
       {"no entries: the count is 0; a catalogue needs the header, at least one entry and the record after the last "
        "one (252 bytes or more)"}},
      {"empty", "",
       {"no entries: the count is -2; a catalogue needs the header, at least one entry and the record after the last "
        "one (252 bytes or more)"}},
      {"entry past the count", CatalogueImage(5, kIncrementing, NumberedEntries(4)),
       {"the header's current entry, 5, is outside 1 to 4"}},
      {"entry 0", CatalogueImage(0, kIncrementing, NumberedEntries(4)),
       {"the header's current entry, 0, is outside 1 to 4"}},
      {"method 3", HeaderWithState("00 1 3") + good.substr(kRecordLength), {"the header's method, 3, is not 0, 1 or 2"}},
      {"overflow", HeaderWithState("9E99 0") + good.substr(kRecordLength),
       {"the header's entry number or method cannot be read as a number"}},
      {"header and entry", header + badEntries.substr(kRecordLength, 3 * kRecordLength),
       {"the header's current entry, 3, is outside 1 to 2",
        "entry 2: the stem holds a byte (255) that cannot be unscrambled, at character 4"}},
  };
  // Whole lists are compared, so an extra problem or another order fails too; the header's problem
  // comes before those of the entries.
  for (const auto& c : cases) EXPECT_EQ(CheckCatalogue(c.image), c.problems) << c.what;
}

}  // namespace
}  // namespace zymbles
