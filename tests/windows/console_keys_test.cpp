// Windows console key events to the keys the terminal build gives for the same keys.
#include <gtest/gtest.h>

#include <string>

#include "windows/console_keys.h"

namespace zymbles {
namespace {

using Kind = TranslatedKey::Kind;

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
  // Alt, 1, 3, 0 on the number pad: é arrives as Alt is released.
  const TranslatedKey typed = TranslateConsoleKey({false, 0x12, u'\u00e9', 0});
  EXPECT_EQ(typed.kind, Kind::kKey);
  EXPECT_EQ(typed.key, "\x82");
  // An emoji: one unknown key for the pair.
  const TranslatedKey high = TranslateConsoleKey({true, 0, u'\xd83d', 0});
  EXPECT_EQ(high.kind, Kind::kKey);
  EXPECT_EQ(high.key, std::string("\0\0", 2));
  EXPECT_EQ(TranslateConsoleKey({true, 0, u'\xde00', 0}).kind, Kind::kNone);
}

}  // namespace
}  // namespace zymbles
