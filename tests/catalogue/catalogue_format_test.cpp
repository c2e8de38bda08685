// The header encoding, the count from the length, the scrambling, and the manual page's examples of them.
#include "catalogue/catalogue_format.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <sstream>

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
  } cases[] = {{"9E99 0", 6}, {"00 1 %", 13}, {"1.5% 0", 13}};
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
      EXPECT_EQ(error.Number(), 5);
    }
  }
}

TEST(Scramble, AppendedFieldIsCutOrFilledToItsWidth) {
  std::string out = "x";
  AppendScrambledField(out, "Tea", kNameLength);
  AppendScrambledField(out, std::string(80, 'a'), kTextLength);
  EXPECT_EQ(out, "x" + Scramble(FixedField("Tea", kNameLength)) + Scramble(std::string(kTextLength, 'a')));
  try {
    AppendScrambledField(out, "ok\xff", kNameLength);
    ADD_FAILURE() << "byte 255 appended";
  } catch (const RunError& error) {
    EXPECT_EQ(error.Number(), 5);
  }
  EXPECT_EQ(out.size(), 1 + kRecordLength);
}

// The bytes of hexadecimal pairs such as "AA 99 9D" or "0x54 0x65".
std::string BytesOfHex(const std::string& text) {
  std::string bytes;
  std::istringstream pairs(text);
  for (std::string pair; pairs >> pair;) bytes += static_cast<char>(std::stoi(pair, nullptr, 16));
  return bytes;
}

std::string ManualPage() {
  std::ifstream page(ZYMBLES_SOURCE_DIR "/man/zymble.dat.5");
  std::ostringstream text;
  text << page.rdbuf();
  return text.str();
}

// The page's examples are checked against the code, so that the two cannot drift apart.
TEST(ManualPage, HeaderExamplesAreTheBytesTheCodeWrites) {
  const std::string page = ManualPage();
  ASSERT_NE(page, "") << "man/zymble.dat.5 not found";
  const std::regex example(R"(\.It entry (\d+), method (\d) Ta Li ((?:[0-9A-F]{2} ?)+))");
  int examples = 0;
  for (std::sregex_iterator at(page.begin(), page.end(), example), end; at != end; ++at, ++examples) {
    const CatalogueRecord header = EncodeHeader(std::stoi((*at)[1]), std::stoi((*at)[2]));
    EXPECT_EQ(NameOf(header).substr(0, 6), BytesOfHex((*at)[3])) << (*at)[0];
  }
  EXPECT_EQ(examples, 3) << "the page's three examples of the first six bytes";
}

TEST(ManualPage, ScramblingExampleIsTheBytesTheCodeStores) {
  const std::string page = ManualPage();
  // .Dq Tea / (0x54 0x65 0x61) followed by ten blanks is stored as / .Li AA 99 9D / followed by ten bytes 0xDE.
  const std::regex example(
      R"(\.Dq (\S+)\n\(((?:0x[0-9A-F]{2} ?)+)\) followed by (\w+) blanks is stored as\n\.Li ((?:[0-9A-F]{2} ?)+)\n)"
      R"(followed by (\w+) bytes 0x([0-9A-F]{2}))");
  std::smatch found;
  ASSERT_TRUE(std::regex_search(page, found, example)) << "the scrambling example";
  const std::map<std::string, std::size_t> numbers = {{"eight", 8}, {"nine", 9}, {"ten", 10}, {"eleven", 11}};
  ASSERT_EQ(numbers.count(found[3]), 1u) << found[3];
  ASSERT_EQ(numbers.count(found[5]), 1u) << found[5];
  const std::string stem = found[1];
  EXPECT_EQ(BytesOfHex(std::regex_replace(std::string(found[2]), std::regex("0x"), "")), stem);
  const std::string codes = stem + std::string(numbers.at(found[3]), ' ');
  const std::string stored =
      BytesOfHex(found[4]) + std::string(numbers.at(found[5]), static_cast<char>(std::stoi(found[6], nullptr, 16)));
  EXPECT_EQ(Scramble(codes), stored);
  EXPECT_EQ(Scramble(FixedField(stem, kNameLength)), stored) << "the example fills the stem's field";
}

}  // namespace
}  // namespace zymbles
