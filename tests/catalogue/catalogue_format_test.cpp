// The header encoding, the count from the length, the scrambling, and the manual page's examples of them.
#include "catalogue/catalogue_format.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <vector>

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
      // The method is the sixth character alone: digits beside it are not its.
      {"000312", 3, 2},
      {"00 3 12", 3, 1},
      {"00 3 1      7", 3, 1},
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
  std::string scrambled;
  AppendScrambledField(scrambled, every, every.size());
  EXPECT_EQ(scrambled, Unscramble(every));
  EXPECT_EQ(Unscramble(scrambled), every);
  EXPECT_EQ(Unscramble(""), "");
  EXPECT_EQ(Unscramble("\xfe\xde"), std::string("\0 ", 2));
  EXPECT_EQ(Unscramble("A"), "\xbd");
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
  ASSERT_EQ(out.size(), 1 + kRecordLength);
  EXPECT_EQ(Unscramble(out.substr(1)), FixedField("Tea", kNameLength) + std::string(kTextLength, 'a'));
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

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The words after `before` up to `after` in line, or "" when line has not both.
std::string Between(const std::string& line, const std::string& before, const std::string& after) {
  const std::size_t start = line.find(before);
  if (start == std::string::npos) return "";
  const std::size_t end = line.find(after, start + before.size());
  return end == std::string::npos ? "" : line.substr(start + before.size(), end - start - before.size());
}

std::size_t NumberWord(const std::string& word) {
  const std::map<std::string, std::size_t> numbers = {{"eight", 8}, {"nine", 9}, {"ten", 10}, {"eleven", 11}};
  const auto found = numbers.find(word);
  return found == numbers.end() ? 0 : found->second;
}

// The page's examples are checked against the code, so that the two cannot drift apart.
TEST(ManualPage, HeaderExamplesAreTheBytesTheCodeWrites) {
  const std::string page = ManualPage();
  ASSERT_NE(page, "") << "man/zymble.dat.5 not found";
  int examples = 0;
  // ".It entry 7, method 1 Ta Li 30 30 20 37 20 31"
  for (const std::string& line : Lines(page)) {
    if (line.rfind(".It entry ", 0) != 0) continue;
    ++examples;
    const int entry = std::stoi(Between(line, ".It entry ", ","));
    const int method = std::stoi(Between(line, "method ", " Ta"));
    const CatalogueRecord header = EncodeHeader(entry, method);
    EXPECT_EQ(NameOf(header).substr(0, 6), BytesOfHex(line.substr(line.find(" Li ") + 4))) << line;
  }
  EXPECT_EQ(examples, 3) << "the page's three examples of the first six bytes";
}

TEST(ManualPage, ScramblingExampleIsTheBytesTheCodeStores) {
  // .Dq Tea / (0x54 0x65 0x61) followed by ten blanks is stored as / .Li AA 99 9D / followed by ten bytes 0xDE.
  const std::vector<std::string> lines = Lines(ManualPage());
  std::size_t at = 0;
  while (at + 3 < lines.size() && !(lines[at].rfind(".Dq ", 0) == 0 && lines[at + 1].rfind("(0x", 0) == 0)) ++at;
  ASSERT_LT(at + 3, lines.size()) << "the scrambling example";
  const std::string stem = lines[at].substr(4);
  std::string codes = Between(lines[at + 1], "(", ")");
  for (std::size_t x; (x = codes.find("0x")) != std::string::npos;) codes.erase(x, 2);
  EXPECT_EQ(BytesOfHex(codes), stem) << lines[at + 1];
  const std::size_t blanks = NumberWord(Between(lines[at + 1], "followed by ", " blanks is stored as"));
  ASSERT_EQ(lines[at + 2].rfind(".Li ", 0), 0u) << lines[at + 2];
  const std::size_t fill = NumberWord(Between(lines[at + 3], "followed by ", " bytes 0x"));
  const std::string fillByte = BytesOfHex(Between(lines[at + 3], " bytes 0x", "."));
  ASSERT_EQ(fillByte.size(), 1u) << lines[at + 3];
  const std::string stored = BytesOfHex(lines[at + 2].substr(4)) + std::string(fill, fillByte[0]);
  EXPECT_EQ(blanks, 10u);
  EXPECT_EQ(Unscramble(stored), stem + std::string(blanks, ' '));
  std::string written;
  AppendScrambledField(written, stem, kNameLength);
  EXPECT_EQ(written, stored) << "the example fills the stem's field";
}

}  // namespace
}  // namespace zymbles
