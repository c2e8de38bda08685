// Console key events to the keys the program reads: one character, or NUL and a PC scan code.
// Free of windows.h, so the unit tests check it on every platform.
#pragma once

#include <cstdint>
#include <string>

namespace zymbles {

// The fields of a KEY_EVENT_RECORD that decide the key.
struct ConsoleKeyEvent {
  bool keyDown = true;
  std::uint16_t virtualKey = 0;
  char16_t character = 0;        // UTF-16 unit, 0 for a key without a character
  std::uint32_t controlKeys = 0;  // dwControlKeyState
};

struct TranslatedKey {
  enum class Kind {
    kNone,      // nothing for the program (a key released, the second half of a surrogate pair)
    kModifier,  // a shift, control, alt or lock key alone: ends a sleep, leaves no key
    kKey,
  };
  Kind kind = Kind::kNone;
  std::string key;
};

TranslatedKey TranslateConsoleKey(const ConsoleKeyEvent& event);

}  // namespace zymbles
