// The key decoder over byte strings: sequences (8-bit forms too), cut-off sequences, a lone Escape, UTF-8.
#include "services/key_decoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <stdexcept>
#include <string>

namespace zymbles {
namespace {

using namespace std::string_literals;

std::string Scan(int code) { return std::string{'\0', static_cast<char>(code)}; }

struct DecodeCase {
  std::string bytes;
  std::size_t consumed;
  std::string key;
};

std::string Printable(const std::string& bytes) {
  std::string out;
  for (const char byte : bytes) {
    const auto c = static_cast<unsigned char>(byte);
    if (c >= 0x21 && c < 0x7F) {
      out += byte;
    } else {
      char hex[6];
      std::snprintf(hex, sizeof hex, "<%02X>", c);
      out += hex;
    }
  }
  return out;
}

void ExpectDecodes(const DecodeCase& c, MoreBytes more) {
  const auto decoded = DecodeKey(c.bytes, more);
  ASSERT_TRUE(decoded.has_value()) << Printable(c.bytes);
  EXPECT_EQ(decoded->consumed, c.consumed) << Printable(c.bytes);
  EXPECT_EQ(decoded->key, c.key) << Printable(c.bytes) << " gave " << Printable(decoded->key);
}

TEST(DecodeKey, PlainBytesAreKeysOfTheirOwn) {
  const DecodeCase cases[] = {
      {"1", 1, "1"},       {"a", 1, "a"},     {"Z", 1, "Z"},         {"\r", 1, "\r"},
      {"\n", 1, "\n"},     {"\x7f", 1, "\x7f"}, {"\x03", 1, "\x03"}, {"\0"s, 1, "\0"s},
      {"z4", 1, "z"},      {" ", 1, " "},
  };
  for (const DecodeCase& c : cases) {
    ExpectDecodes(c, MoreBytes::kMayFollow);
    ExpectDecodes(c, MoreBytes::kNone);
  }
}

TEST(DecodeKey, KeysWithoutACharacterGiveNulAndTheScanCode) {
  const DecodeCase cases[] = {
      // Arrows, Home and End in their CSI and SS3 forms, with modifiers too.
      {"\x1b[A", 3, Scan(0x48)},      {"\x1b[B", 3, Scan(0x50)},      {"\x1b[C", 3, Scan(0x4D)},
      {"\x1b[D", 3, Scan(0x4B)},      {"\x1b[H", 3, Scan(0x47)},      {"\x1b[F", 3, Scan(0x4F)},
      {"\x1bOA", 3, Scan(0x48)},      {"\x1bOB", 3, Scan(0x50)},      {"\x1bOC", 3, Scan(0x4D)},
      {"\x1bOD", 3, Scan(0x4B)},      {"\x1bOH", 3, Scan(0x47)},      {"\x1bOF", 3, Scan(0x4F)},
      {"\x1b[1;5A", 6, Scan(0x48)},   {"\x1b[1;2D", 6, Scan(0x4B)},   {"\x1b[1;3H", 6, Scan(0x47)},
      {"\x1bO5C", 4, Scan(0x4D)},
      // The tilde forms.
      {"\x1b[1~", 4, Scan(0x47)},     {"\x1b[2~", 4, Scan(0x52)},     {"\x1b[3~", 4, Scan(0x53)},
      {"\x1b[4~", 4, Scan(0x4F)},     {"\x1b[5~", 4, Scan(0x49)},     {"\x1b[6~", 4, Scan(0x51)},
      {"\x1b[7~", 4, Scan(0x47)},     {"\x1b[8~", 4, Scan(0x4F)},     {"\x1b[3;5~", 6, Scan(0x53)},
      {"\x1b[5;2~", 6, Scan(0x49)},
      // F1 to F12: SS3, CSI letters, tilde numbers, the Linux console's ESC [ [.
      {"\x1bOP", 3, Scan(0x3B)},      {"\x1bOQ", 3, Scan(0x3C)},      {"\x1bOR", 3, Scan(0x3D)},
      {"\x1bOS", 3, Scan(0x3E)},      {"\x1b[1;2P", 6, Scan(0x3B)},   {"\x1b[P", 3, Scan(0x3B)},
      {"\x1b[11~", 5, Scan(0x3B)},    {"\x1b[12~", 5, Scan(0x3C)},    {"\x1b[13~", 5, Scan(0x3D)},
      {"\x1b[14~", 5, Scan(0x3E)},    {"\x1b[15~", 5, Scan(0x3F)},    {"\x1b[17~", 5, Scan(0x40)},
      {"\x1b[18~", 5, Scan(0x41)},    {"\x1b[19~", 5, Scan(0x42)},    {"\x1b[20~", 5, Scan(0x43)},
      {"\x1b[21~", 5, Scan(0x44)},    {"\x1b[23~", 5, Scan(0x85)},    {"\x1b[24~", 5, Scan(0x86)},
      {"\x1b[24;5~", 7, Scan(0x86)},  {"\x1b[[A", 4, Scan(0x3B)},     {"\x1b[[E", 4, Scan(0x3F)},
      // CSI and SS3 as 8-bit controls: the bytes 9B and 8F, or those characters in UTF-8.
      {"\x9b" "A", 2, Scan(0x48)},     {"\xc2\x9b" "A", 3, Scan(0x48)}, {"\x9b" "5~", 3, Scan(0x49)},
      {"\xc2\x9b" "1;5B", 6, Scan(0x50)}, {"\xc2\x9b" "24~", 5, Scan(0x86)}, {"\x9b" "[B", 3, Scan(0x3C)},
      {"\x8f" "P", 2, Scan(0x3B)},     {"\xc2\x8f" "P", 3, Scan(0x3B)}, {"\xc2\x8f" "5D", 4, Scan(0x4B)},
  };
  for (const DecodeCase& c : cases) {
    ExpectDecodes(c, MoreBytes::kMayFollow);
  }
}

TEST(DecodeKey, UnknownSequencesAreConsumedWholeAsNulAndZero) {
  const DecodeCase cases[] = {
      {"\x1b[E", 3, Scan(0)},          // the keypad's middle key
      {"\x1b[Z", 3, Scan(0)},          // Shift+Tab
      {"\x1b[9~", 4, Scan(0)},         {"\x1b[16~", 5, Scan(0)},       {"\x1b[25~", 5, Scan(0)},
      {"\x1b[200~", 6, Scan(0)},       // start of a bracketed paste
      {"\x1b[24;80R", 8, Scan(0)},     // a cursor position report, not F3
      {"\x1b[2A", 4, Scan(0)},         {"\x1b[?1;2c", 7, Scan(0)},     {"\x1b[<0;3;4M", 9, Scan(0)},
      {"\x1b[1 q", 5, Scan(0)},        // an intermediate byte before the final one
      {"\x1b[[Z", 4, Scan(0)},         {"\x1bOM", 3, Scan(0)},         {"\x1bOz", 3, Scan(0)},
      {"\x1b" "a", 2, Scan(0)},        // Alt+a: never the letter a
      {"\x1b" "A", 2, Scan(0)},        {"\x1b" "4", 2, Scan(0)},       {"\x1b\r", 2, Scan(0)},
      {"\x1b\xc3\xa9", 3, Scan(0)},    // Alt+é
      // A byte that no sequence holds ends a broken one right before it.
      {"\x1b[1\x1b[A", 3, Scan(0)},    {"\x1b[\x03", 2, Scan(0)},      {"\x1bO\r", 2, Scan(0)},
      // The 8-bit forms' sequences that name no key are consumed whole too: no letter is left over.
      {"\x9b" "Z", 2, Scan(0)},         {"\xc2\x9b" "24;80R", 8, Scan(0)}, {"\xc2\x9b" "200~", 6, Scan(0)},
      {"\xc2\x8f" "z", 3, Scan(0)},     {"\x9b\r", 1, Scan(0)},
      // Alt and a key in the 8-bit forms: no key of the menu's, and nothing left over.
      {"\x1b\x9b" "A", 3, Scan(0)},     {"\x1b\xc2\x9b" "A", 4, Scan(0)}, {"\x1b\xc2\x8f" "P", 4, Scan(0)},
      {"\x1b\xc2\x9b" "5~", 5, Scan(0)},
  };
  for (const DecodeCase& c : cases) {
    ExpectDecodes(c, MoreBytes::kMayFollow);
  }
}

TEST(DecodeKey, CutOffSequencesWaitWhileMoreMayFollowThenAreConsumedWhole) {
  const DecodeCase cases[] = {
      {"\x1b[", 2, Scan(0)},     {"\x1b[1", 3, Scan(0)},   {"\x1b[1;", 4, Scan(0)},
      {"\x1b[1;5", 5, Scan(0)},  {"\x1b[2", 3, Scan(0)},   {"\x1b[24", 4, Scan(0)},
      {"\x1bO", 2, Scan(0)},     {"\x1bO5", 3, Scan(0)},   {"\x1b[[", 3, Scan(0)},
      {"\xc3", 1, Scan(0)},      {"\xe2\x94", 2, Scan(0)}, {"\xf0\x9f\x98", 3, Scan(0)},
      {"\x1b\xc3", 2, Scan(0)},      {"\x9b", 1, Scan(0)},      {"\xc2\x9b", 2, Scan(0)},
      {"\xc2\x9b" "1;", 4, Scan(0)}, {"\x8f", 1, Scan(0)},      {"\xc2\x8f", 2, Scan(0)},
      {"\xc2", 1, Scan(0)},         {"\x1b\x9b", 2, Scan(0)},  {"\x1b\xc2\x9b" "1", 4, Scan(0)},
  };
  for (const DecodeCase& c : cases) {
    EXPECT_FALSE(DecodeKey(c.bytes, MoreBytes::kMayFollow).has_value()) << Printable(c.bytes);
    ExpectDecodes(c, MoreBytes::kNone);
  }
}

TEST(DecodeKey, ALoneEscapeWaitsThenIsTheKey27) {
  EXPECT_FALSE(DecodeKey("\x1b", MoreBytes::kMayFollow).has_value());
  ExpectDecodes({"\x1b", 1, "\x1b"}, MoreBytes::kNone);
  // Escape pressed twice: two keys, and the second may still begin a sequence.
  ExpectDecodes({"\x1b\x1b", 1, "\x1b"}, MoreBytes::kMayFollow);
  ExpectDecodes({"\x1b\x1b[A", 1, "\x1b"}, MoreBytes::kMayFollow);
  // Escape and then a key within the wait is Alt and that key, which is no key of the menu's.
  ExpectDecodes({"\x1b" "4", 2, Scan(0)}, MoreBytes::kMayFollow);
}

TEST(DecodeKey, NothingPendingIsNoKey) {
  EXPECT_FALSE(DecodeKey("", MoreBytes::kMayFollow).has_value());
  EXPECT_FALSE(DecodeKey("", MoreBytes::kNone).has_value());
}

TEST(DecodeKey, Utf8CharactersBecomeTheirCodePage437Code) {
  const DecodeCase cases[] = {
      {"\xc3\xa9", 2, "\x82"},           // é
      {"\xc3\x87", 2, "\x80"},           // Ç
      {"\xe2\x96\x88", 3, "\xdb"},       // █
      {"\xc2\xa0", 2, "\xff"},           // no-break space
      {"\xe2\x98\xba", 3, "\x01"},       // ☺
      {"\xe2\x8c\x82", 3, "\x7f"},       // ⌂
      {"\xc3\xa9z", 2, "\x82"},          // one character at a time
      // Characters that code page 437 lacks, and broken UTF-8.
      {"\xe2\x82\xac", 3, Scan(0)},      // €
      {"\xf0\x9f\x98\x80", 4, Scan(0)},  // an emoji
      {"\xc3(", 1, Scan(0)},             {"\x80", 1, Scan(0)},   {"\xff", 1, Scan(0)},
      {"\xc0\xaf", 1, Scan(0)},          // an overlong slash: not "/"
      {"\xe0\x80\xaf", 3, Scan(0)},      {"\xed\xa0\x80", 3, Scan(0)},  // overlong, surrogate
  };
  for (const DecodeCase& c : cases) {
    ExpectDecodes(c, MoreBytes::kMayFollow);
  }
}

TEST(DecodeKey, SeveralKeysInOneBufferComeOneAtATime) {
  const std::string buffer = "z\x1b[A\x1bOP\xc3\xa9\x1b[6~4\xc2\x9b" "A\x9b" "Ba\x1b";
  const std::string expected[] = {"z", Scan(0x48), Scan(0x3B), "\x82", Scan(0x51), "4", Scan(0x48), Scan(0x50), "a", "\x1b"};
  std::string_view rest = buffer;
  for (const std::string& key : expected) {
    const auto decoded = DecodeKey(rest, rest.size() == 1 ? MoreBytes::kNone : MoreBytes::kMayFollow);
    ASSERT_TRUE(decoded.has_value()) << Printable(std::string(rest));
    EXPECT_EQ(decoded->key, key) << Printable(std::string(rest));
    rest.remove_prefix(decoded->consumed);
  }
  EXPECT_TRUE(rest.empty());
}

TEST(TakeTerminalKey, WaitsForTheRestOfASequenceThenDecidesWhatCame) {
  const struct {
    const char* pending;
    const char* arriving;  // one byte for each read, in turn; then nothing comes in time
    std::string key;
    const char* left;      // what is left for the next key, read or not
    int reads;  // the reads asked for, each with the sequence's wait
  } cases[] = {
      {"z", "", "z", "", 0},
      {"\x1b", "[A", Scan(0x48), "", 2},           // an arrow key in pieces
      {"\x1b", "", "\x1b", "", 1},                 // a lone Escape: decided once none comes
      {"\x1b[", "1;5", Scan(0), "", 4},           // cut off: consumed whole as an unknown key
      {"\xc3", "\xa9z", "\x82", "z", 1},           // é; the z is left for the next key
  };
  for (const auto& c : cases) {
    std::string pending = c.pending;
    std::string arriving = c.arriving;
    int reads = 0;
    const std::optional<std::string> key = TakeTerminalKey(pending, MoreBytes::kMayFollow, [&](int timeoutMs) {
      EXPECT_EQ(timeoutMs, kSequenceWaitMs);
      ++reads;
      if (arriving.empty()) return false;
      pending += arriving[0];
      arriving.erase(0, 1);
      return true;
    });
    ASSERT_TRUE(key.has_value()) << Printable(c.pending);
    EXPECT_EQ(*key, c.key) << Printable(c.pending);
    EXPECT_EQ(reads, c.reads) << Printable(c.pending);
    EXPECT_EQ(pending + arriving, c.left) << Printable(c.pending);
  }
  // With nothing more to come, a lone Escape is decided at once.
  std::string escape = "\x1b";
  EXPECT_EQ(TakeTerminalKey(escape, MoreBytes::kNone, [](int) -> bool { throw std::logic_error("read"); }), "\x1b");
  std::string none;
  EXPECT_FALSE(TakeTerminalKey(none, MoreBytes::kMayFollow, [](int) { return true; }).has_value());
}

}  // namespace
}  // namespace zymbles
