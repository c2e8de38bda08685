// The virtual-key codes of the keys without a character, and the characters, as the PC reads them.
#include "windows/console_keys.h"

#include "services/cp437.h"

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

TranslatedKey Key(std::string key) { return {TranslatedKey::Kind::kKey, std::move(key)}; }
TranslatedKey Scan(int code) { return Key(std::string{'\0', static_cast<char>(code)}); }

bool IsModifier(std::uint16_t virtualKey) {
  return virtualKey == kVkShift || virtualKey == kVkControl || virtualKey == kVkMenu || virtualKey == kVkCapital ||
         virtualKey == kVkNumLock || virtualKey == kVkScroll || virtualKey == kVkLeftWindows ||
         virtualKey == kVkRightWindows || (virtualKey >= kVkLeftShift && virtualKey <= kVkRightMenu);
}

// The scan code of a key without a character; 0 (unknown) for keys the PC had none for.
int ScanForVirtualKey(std::uint16_t virtualKey) {
  switch (virtualKey) {
    case kVkUp: return 0x48;
    case kVkDown: return 0x50;
    case kVkLeft: return 0x4B;
    case kVkRight: return 0x4D;
    case kVkHome: return 0x47;
    case kVkEnd: return 0x4F;
    case kVkPrior: return 0x49;
    case kVkNext: return 0x51;
    case kVkInsert: return 0x52;
    case kVkDelete: return 0x53;
    case kVkF11: return 0x85;
    case kVkF12: return 0x86;
    default:
      if (virtualKey >= kVkF1 && virtualKey <= kVkF10) return 0x3B + (virtualKey - kVkF1);
      return 0;
  }
}

TranslatedKey CharacterKey(char16_t character) {
  if (character < 0x80) return Key(std::string(1, static_cast<char>(character)));
  // Outside the basic plane nothing is in code page 437: one unknown key for the pair.
  if (character >= 0xD800 && character <= 0xDBFF) return Scan(0);
  if (character >= 0xDC00 && character <= 0xDFFF) return {};
  const int code = UnicodeToCp437(static_cast<char32_t>(character));
  if (code < 0) return Scan(0);
  return Key(std::string(1, static_cast<char>(code)));
}

}  // namespace

TranslatedKey TranslateConsoleKey(const ConsoleKeyEvent& event) {
  if (!event.keyDown) {
    // A character typed as Alt and digits on the number pad arrives as Alt is released.
    if (event.virtualKey == kVkMenu && event.character != 0) return CharacterKey(event.character);
    return {};
  }
  if (IsModifier(event.virtualKey)) return {TranslatedKey::Kind::kModifier, {}};
  if (event.character != 0) {
    // Alt and a key is not the key itself (the terminal build reads it as unknown too);
    // AltGr, which the console reports as right Alt and left Ctrl, types characters.
    const bool alt = (event.controlKeys & kAltPressed) != 0;
    const bool ctrl = (event.controlKeys & kCtrlPressed) != 0;
    if (alt && !ctrl) return Scan(0);
    return CharacterKey(event.character);
  }
  return Scan(ScanForVirtualKey(event.virtualKey));
}

}  // namespace zymbles
