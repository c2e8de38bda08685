// Windows console key records to the keys the terminal build gives for the same keys.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "services/console_keys.h"

namespace zymbles {
namespace {

using Kind = TranslatedKey::Kind;

// One record on a console that has seen no other.
TranslatedKey TranslateConsoleKey(const ConsoleKeyEvent& event) { return ConsoleKeyTranslator().Translate(event); }

// The keys a run of records gives, in order; records that give no key leave nothing.
std::vector<std::string> KeysOf(std::initializer_list<ConsoleKeyEvent> records) {
  ConsoleKeyTranslator translator;
  std::vector<std::string> keys;
  for (const ConsoleKeyEvent& record : records) {
    const TranslatedKey key = translator.Translate(record);
    if (key.kind == Kind::kKey) keys.push_back(key.key);
  }
  return keys;
}

constexpr std::uint16_t kAlt = 0x12;
constexpr std::uint32_t kLeftAlt = 0x0002;

TEST(ConsoleKeys, KeysWithoutACharacterGiveNulAndTheirScanCode) {
  const struct {
    std::uint16_t virtualKey;
    std::uint32_t controlKeys;
    std::string key;
  } cases[] = {
      {0x26, 0, std::string("\0\x48", 2)},       // up
      {0x28, 0, std::string("\0\x50", 2)},       // down
      {0x25, 0, std::string("\0\x4b", 2)},       // left
      {0x27, 0, std::string("\0\x4d", 2)},       // right
      {0x24, 0, std::string("\0\x47", 2)},       // home
      {0x23, 0, std::string("\0\x4f", 2)},       // end
      {0x21, 0, std::string("\0\x49", 2)},       // page up
      {0x22, 0, std::string("\0\x51", 2)},       // page down
      {0x2D, 0, std::string("\0\x52", 2)},       // insert
      {0x2E, 0, std::string("\0\x53", 2)},       // delete
      {0x70, 0, std::string("\0\x3b", 2)},       // F1
      {0x79, 0, std::string("\0\x44", 2)},       // F10
      {0x7A, 0, std::string("\0\x85", 2)},       // F11
      {0x7B, 0, std::string("\0\x86", 2)},       // F12
      {0x26, 0x0008, std::string("\0\x48", 2)},  // Ctrl and up: up, as ESC [ 1 ; 5 A reads
      {0x72, 0x0010, std::string("\0\x3d", 2)},  // Shift and F3: F3
      {0x13, 0, std::string("\0\0", 2)},         // Pause: a key the PC gave no code here
  };
  for (const auto& c : cases) {
    const TranslatedKey key = TranslateConsoleKey({true, c.virtualKey, 0, c.controlKeys});
    EXPECT_EQ(key.kind, Kind::kKey) << c.virtualKey;
    EXPECT_EQ(key.key, c.key) << c.virtualKey;
  }
}

TEST(ConsoleKeys, CharactersGiveTheirCodePage437Code) {
  const struct {
    std::uint16_t virtualKey;
    char16_t character;
    std::uint32_t controlKeys;
    std::string key;
  } cases[] = {
      {0x34, u'4', 0, "4"},
      {0x41, u'a', 0, "a"},
      {0x5A, u'Z', 0x0010, "Z"},
      {0x43, u'\x03', 0x0008, "\x03"},               // Ctrl-C when the console passes it on
      {0x1B, u'\x1b', 0, "\x1b"},                    // Escape
      {0xDE, u'\u00e9', 0, "\x82"},                  // é
      {0x51, u'@', 0x0001 | 0x0008, "@"},            // AltGr and Q on a German keyboard
      {0x35, u'\u20ac', 0x0001 | 0x0008, std::string("\0\0", 2)},  // the euro sign: not in code page 437
      {0x41, u'a', 0x0002, std::string("\0\0", 2)},  // Alt and a: not the key a
  };
  for (const auto& c : cases) {
    const TranslatedKey key = TranslateConsoleKey({true, c.virtualKey, c.character, c.controlKeys});
    EXPECT_EQ(key.kind, Kind::kKey) << c.virtualKey;
    EXPECT_EQ(key.key, c.key) << c.virtualKey;
  }
}

TEST(ConsoleKeys, ModifiersAloneReleasesAndSurrogatesAreNoKeys) {
  const std::uint16_t modifiers[] = {0x10, 0x11, 0x12, 0x14, 0x90, 0xA0, 0xA5, 0x5B};
  for (std::uint16_t modifier : modifiers) {
    EXPECT_EQ(TranslateConsoleKey({true, modifier, 0, 0}).kind, Kind::kModifier) << modifier;
  }
  EXPECT_EQ(TranslateConsoleKey({false, 0x41, u'a', 0}).kind, Kind::kNone);
  EXPECT_EQ(TranslateConsoleKey({false, 0x26, 0, 0}).kind, Kind::kNone);
  // An emoji: one unknown key for the pair.
  const TranslatedKey high = TranslateConsoleKey({true, 0, u'\xd83d', 0});
  EXPECT_EQ(high.kind, Kind::kKey);
  EXPECT_EQ(high.key, std::string("\0\0", 2));
  EXPECT_EQ(TranslateConsoleKey({true, 0, u'\xde00', 0}).kind, Kind::kNone);
}

TEST(ConsoleKeys, AltAndNumberPadDigitsGiveTheCharacterAsAltIsReleased) {
  const std::string unknown("\0\0", 2);
  // Alt, 1, 3, 0 on the number pad (NumLock on): é arrives on Alt's release, and the digits
  // are no keys of their own.
  EXPECT_EQ(KeysOf({{true, kAlt, 0, kLeftAlt},
                    {true, 0x61, 0, kLeftAlt}, {false, 0x61, 0, kLeftAlt},
                    {true, 0x63, 0, kLeftAlt}, {false, 0x63, 0, kLeftAlt},
                    {true, 0x60, 0, kLeftAlt}, {false, 0x60, 0, kLeftAlt},
                    {false, kAlt, u'\u00e9', 0}}),
            std::vector<std::string>{"\x82"});
  // NumLock off: the pad's 1 and 3 come as End and Page Down without the enhanced flag.
  EXPECT_EQ(KeysOf({{true, kAlt, 0, kLeftAlt}, {true, 0x23, 0, kLeftAlt}, {true, 0x22, 0, kLeftAlt},
                    {false, kAlt, u'\u00e9', 0}}),
            std::vector<std::string>{"\x82"});
  // Alt and 4 on the main keys, where a console puts the 4 on Alt's release: one unknown key,
  // never the menu's "save".
  EXPECT_EQ(KeysOf({{true, kAlt, 0, kLeftAlt}, {true, 0x34, u'4', kLeftAlt}, {false, 0x34, u'4', kLeftAlt},
                    {false, kAlt, u'4', 0}}),
            std::vector<std::string>{unknown});
  // A release of Alt with a character, alone: nothing.
  EXPECT_TRUE(KeysOf({{false, kAlt, u'5', 0}}).empty());
  // Digits typed, then another key: the sequence is broken off, Alt's release gives nothing.
  EXPECT_EQ(KeysOf({{true, kAlt, 0, kLeftAlt}, {true, 0x61, 0, kLeftAlt}, {true, 0x41, u'a', kLeftAlt},
                    {false, kAlt, u'a', 0}}),
            std::vector<std::string>{unknown});
  // Alt and the arrow keys beside the pad (enhanced): arrows still.
  EXPECT_EQ(KeysOf({{true, kAlt, 0, kLeftAlt}, {true, 0x26, 0, kLeftAlt | 0x0100}, {false, kAlt, 0, 0}}),
            std::vector<std::string>{std::string("\0\x48", 2)});
}

}  // namespace
}  // namespace zymbles
