// Windows console key records to the keys the program reads: one character, or NUL and a PC scan code.
#pragma once

#include <cstdint>
#include <string>

namespace zymbles {

// The fields of a console key record (KEY_EVENT_RECORD) that decide the key, free of the
// system's headers so that the unit tests check the translation on every platform.
struct ConsoleKeyEvent {
  bool keyDown = true;
  std::uint16_t virtualKey = 0;
  char16_t character = 0;        // UTF-16 unit, 0 for a key without a character
  std::uint32_t controlKeys = 0;  // dwControlKeyState
};

struct TranslatedKey {
  enum class Kind {
    kNone,      // nothing for the program (a key released, the second half of a surrogate pair)
    kModifier,  // a shift, control, alt or lock key alone, or a digit of Alt and the number
                // pad: ends a sleep, leaves no key
    kKey,
  };
  Kind kind = Kind::kNone;
  std::string key;
};

// Translates the records of one console in the order they come: a character typed as Alt and
// digits on the number pad arrives on the record of Alt's release, which counts only when
// such digits were typed while Alt was held (a console may put the last key's character
// there, as wine's does after Alt and 4).
class ConsoleKeyTranslator {
 public:
  TranslatedKey Translate(const ConsoleKeyEvent& event);

 private:
  bool numberPadDigits_ = false;
};

}  // namespace zymbles
