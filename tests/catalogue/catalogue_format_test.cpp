// The header encoding, the count from the length, and the scrambling.
#include "catalogue/catalogue_format.h"

#include <gtest/gtest.h>

#include "errors/run_error.h"
#include "support/catalogue_images.h"

namespace zymbles {
namespace {

std::string NameOf(const CatalogueRecord& record) { return std::string(record.name()); }

TEST(Header, EncodesEntryAndMethodAndReadsThemBack) {
  const struct {
    int entry;
    int method;
    const char* name;
  } cases[] = {
      {7, 1, "00 7 1       "},  {123, 2, " 123 2       "}, {1, 0, "00 1 0       "},
      {10, 0, "0 10 0       "}, {9999, 1, "9999 1       "},
  };
  for (const auto& c : cases) {
    const CatalogueRecord header = EncodeHeader(c.entry, c.method);
    EXPECT_EQ(NameOf(header), c.name);
    EXPECT_EQ(header.text(), std::string(kBannerText) + "      ");
    const HeaderState state = DecodeHeader(header);
    EXPECT_EQ(state.currentEntry, c.entry);
    EXPECT_EQ(state.method, c.method);
  }
}

TEST(Header, ReadsHandMadeStateText) {
  const struct {
    const char* state;
    int entry;
    int method;
  } cases[] = {
      {"0012 1", 12, 1},  // digits with no blank still read
      {"00 3  ", 3, 0},   // a blank method reads as Incrementing
      {"00 3 3", 3, 3},   // out of range, left to the load's check
      {"", 0, 0},         // blanks read as 0
      {"1E3  2", 1000, 2},
      {"&H10 1", 16, 1},
      {"-005 0", -5, 0},
  };
  for (const auto& c : cases) {
    CatalogueRecord header;
    const std::string bytes = testing::HeaderWithState(c.state);
    std::copy(bytes.begin(), bytes.end(), header.bytes.begin());
    const HeaderState state = DecodeHeader(header);
    EXPECT_EQ(state.currentEntry, c.entry) << c.state;
    EXPECT_EQ(state.method, c.method) << c.state;
  }
}

TEST(Header, NumbersThatDoNotFitRaiseTheirErrors) {
  CatalogueRecord header;
  const struct {
    const char* state;
    int error;
  } cases[] = {{"9E99 0", errors::kOverflow}, {"00 1 %", errors::kTypeMismatch}, {"1.5% 0", errors::kTypeMismatch}};
  for (const auto& c : cases) {
    const std::string bytes = testing::HeaderWithState(c.state);
    std::copy(bytes.begin(), bytes.end(), header.bytes.begin());
    try {
      DecodeHeader(header);
      ADD_FAILURE() << c.state << " decoded";
    } catch (const RunError& error) {
      EXPECT_EQ(error.Number(), c.error) << c.state;
    }
  }
}

TEST(EntryCount, ComesFromWholeRecordsLessTwo) {
  EXPECT_EQ(EntryCountForLength(252), 1);
  EXPECT_EQ(EntryCountForLength(251), 0);
  EXPECT_EQ(EntryCountForLength(335), 1);
  EXPECT_EQ(EntryCountForLength(168), 0);
  EXPECT_EQ(EntryCountForLength(0), -2);
  EXPECT_EQ(EntryCountForLength(100), -1);
  EXPECT_EQ(EntryCountForLength(84 * 10003), 10001);
  EXPECT_EQ(EntryCountForLength(84 * 32770), -32768);  // only the low 16 bits are kept
}

TEST(Scramble, IsItsOwnInverseAndRefusesByte255) {
  std::string every;
  for (int code = 0; code < 255; ++code) every += static_cast<char>(code);
  EXPECT_EQ(Unscramble(Scramble(every)), every);
  EXPECT_EQ(Unscramble(""), "");
  EXPECT_EQ(Unscramble("\xfe\xde"), std::string("\0 ", 2));
  EXPECT_EQ(Scramble("A"), "\xbd");
  // Byte 255 at every place of a description field, whole words and the bytes after them alike.
  for (std::size_t at = 0; at < kTextLength; ++at) {
    std::string stored(kTextLength, '\xde');
    stored[at] = '\xff';
    try {
      Unscramble(stored);
      ADD_FAILURE() << "byte 255 at " << at << " unscrambled";
    } catch (const RunError& error) {
      EXPECT_EQ(error.Number(), errors::kIllegalFunctionCall);
    }
  }
}

TEST(Scramble, AppendedFieldIsCutOrFilledToItsWidth) {
  std::string out = "x";
  AppendScrambledField(out, "Tea", kNameLength);
  AppendScrambledField(out, std::string(80, 'a'), kTextLength);
  EXPECT_EQ(out, "x" + Scramble(FixedField("Tea", kNameLength)) + Scramble(std::string(kTextLength, 'a')));
  EXPECT_THROW(AppendScrambledField(out, "ok\xff", kNameLength), RunError);
  EXPECT_EQ(out.size(), 1 + kRecordLength);
}

}  // namespace
}  // namespace zymbles
