// Console key records to PC keys: the virtual-key codes of keys without a character, and the characters.
#include "services/console_keys.h"

#include "services/cp437.h"
#include "services/pc_keys.h"

namespace zymbles {
namespace {

// Win32's values (winuser.h, wincon.h), written out so this file needs no system header.
constexpr std::uint16_t kVkShift = 0x10, kVkControl = 0x11, kVkMenu = 0x12, kVkCapital = 0x14;
constexpr std::uint16_t kVkPrior = 0x21, kVkNext = 0x22, kVkEnd = 0x23, kVkHome = 0x24;
constexpr std::uint16_t kVkLeft = 0x25, kVkUp = 0x26, kVkRight = 0x27, kVkDown = 0x28;
constexpr std::uint16_t kVkInsert = 0x2D, kVkDelete = 0x2E, kVkLeftWindows = 0x5B, kVkRightWindows = 0x5C;
constexpr std::uint16_t kVkF1 = 0x70, kVkF10 = 0x79, kVkF11 = 0x7A, kVkF12 = 0x7B;
constexpr std::uint16_t kVkNumLock = 0x90, kVkScroll = 0x91, kVkLeftShift = 0xA0, kVkRightMenu = 0xA5;
constexpr std::uint32_t kAltPressed = 0x0001 | 0x0002;   // RIGHT_ALT_PRESSED | LEFT_ALT_PRESSED
constexpr std::uint32_t kCtrlPressed = 0x0004 | 0x0008;  // RIGHT_CTRL_PRESSED | LEFT_CTRL_PRESSED
constexpr std::uint32_t kEnhancedKey = 0x0100;           // ENHANCED_KEY: not on the number pad
constexpr std::uint16_t kVkClear = 0x0C, kVkNumpad0 = 0x60, kVkNumpad9 = 0x69;

TranslatedKey Key(std::string key) { return {TranslatedKey::Kind::kKey, std::move(key)}; }
TranslatedKey Scan(char code) { return Key(ScanKey(code)); }

bool IsModifier(std::uint16_t virtualKey) {
  return virtualKey == kVkShift || virtualKey == kVkControl || virtualKey == kVkMenu || virtualKey == kVkCapital ||
         virtualKey == kVkNumLock || virtualKey == kVkScroll || virtualKey == kVkLeftWindows ||
         virtualKey == kVkRightWindows || (virtualKey >= kVkLeftShift && virtualKey <= kVkRightMenu);
}

// A digit key of the number pad: with NumLock on its own code, with NumLock off the code of
// the arrow or page key it doubles as, told from that key by the missing enhanced flag.
bool IsNumberPadDigit(const ConsoleKeyEvent& event) {
  if (event.virtualKey >= kVkNumpad0 && event.virtualKey <= kVkNumpad9) return true;
  if ((event.controlKeys & kEnhancedKey) != 0) return false;
  switch (event.virtualKey) {
    case kVkInsert: case kVkEnd: case kVkDown: case kVkNext: case kVkLeft:
    case kVkClear: case kVkRight: case kVkHome: case kVkUp: case kVkPrior:
      return true;
    default:
      return false;
  }
}

// The scan code of a key without a character; unknown for keys the PC had none for.
char ScanForVirtualKey(std::uint16_t virtualKey) {
  switch (virtualKey) {
    case kVkUp: return kScanUp;
    case kVkDown: return kScanDown;
    case kVkLeft: return kScanLeft;
    case kVkRight: return kScanRight;
    case kVkHome: return kScanHome;
    case kVkEnd: return kScanEnd;
    case kVkPrior: return kScanPageUp;
    case kVkNext: return kScanPageDown;
    case kVkInsert: return kScanInsert;
    case kVkDelete: return kScanDelete;
    case kVkF11: return kScanF11;
    case kVkF12: return kScanF12;
    default:
      if (virtualKey >= kVkF1 && virtualKey <= kVkF10) return ScanForFunctionKey(virtualKey - kVkF1 + 1);
      return kScanUnknown;
  }
}

TranslatedKey CharacterKey(char16_t character) {
  if (character < 0x80) return Key(std::string(1, static_cast<char>(character)));
  // Outside the basic plane nothing is in code page 437: one unknown key for the pair.
  if (character >= 0xD800 && character <= 0xDBFF) return Scan(kScanUnknown);
  if (character >= 0xDC00 && character <= 0xDFFF) return {};
  const int code = UnicodeToCp437(static_cast<char32_t>(character));
  if (code < 0) return Scan(kScanUnknown);
  return Key(std::string(1, static_cast<char>(code)));
}

}  // namespace

TranslatedKey ConsoleKeyTranslator::Translate(const ConsoleKeyEvent& event) {
  const bool alt = (event.controlKeys & kAltPressed) != 0;
  const bool ctrl = (event.controlKeys & kCtrlPressed) != 0;
  if (!event.keyDown) {
    if (event.virtualKey != kVkMenu) return {};
    const bool typed = numberPadDigits_;
    numberPadDigits_ = false;
    if (typed && event.character != 0) return CharacterKey(event.character);
    return {};
  }
  if (event.virtualKey == kVkMenu) numberPadDigits_ = false;
  if (IsModifier(event.virtualKey)) return {TranslatedKey::Kind::kModifier, {}};
  if (alt && !ctrl && IsNumberPadDigit(event)) {
    // Part of a character typed by its code: the character comes as Alt is released.
    numberPadDigits_ = true;
    return {TranslatedKey::Kind::kModifier, {}};
  }
  numberPadDigits_ = false;
  if (event.character != 0) {
    // Alt and a key is not the key itself (the terminal build reads it as unknown too);
    // AltGr, which the console reports as right Alt and left Ctrl, types characters.
    if (alt && !ctrl) return Scan(kScanUnknown);
    return CharacterKey(event.character);
  }
  return Scan(ScanForVirtualKey(event.virtualKey));
}

}  // namespace zymbles
