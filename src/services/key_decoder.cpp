// The key decoder: CSI and SS3 sequences to PC scan codes, UTF-8 to code page 437.
#include "services/key_decoder.h"

#include "services/cp437.h"
#include "services/pc_keys.h"

namespace zymbles {
namespace {

constexpr char kEscape = '\x1b';

DecodedKey Scan(std::size_t consumed, char code) { return {consumed, ScanKey(code)}; }

// The key a sequence's final byte names by itself (ESC [ A, ESC O P, ESC [ 1 ; 5 A ...).
char ScanForFinal(char final) {
  switch (final) {
    case 'A': return kScanUp;
    case 'B': return kScanDown;
    case 'C': return kScanRight;
    case 'D': return kScanLeft;
    case 'H': return kScanHome;
    case 'F': return kScanEnd;
    case 'P': return ScanForFunctionKey(1);
    case 'Q': return ScanForFunctionKey(2);
    case 'R': return ScanForFunctionKey(3);
    case 'S': return ScanForFunctionKey(4);
    default: return kScanUnknown;
  }
}

// The key of ESC [ n ~ (modifiers may follow n after a semicolon).
char ScanForTilde(int n) {
  switch (n) {
    case 1: case 7: return kScanHome;
    case 2: return kScanInsert;
    case 3: return kScanDelete;
    case 4: case 8: return kScanEnd;
    case 5: return kScanPageUp;
    case 6: return kScanPageDown;
    case 11: case 12: case 13: case 14: case 15: return ScanForFunctionKey(n - 10);
    case 17: case 18: case 19: case 20: case 21: return ScanForFunctionKey(n - 11);
    case 23: return kScanF11;
    case 24: return kScanF12;
    default: return kScanUnknown;
  }
}

// Parameters "n" or "n;m..." made of digits and semicolons; -1 when they are anything else.
int FirstParameter(std::string_view parameters) {
  int value = 0;
  bool seenSemicolon = false;
  for (char c : parameters) {
    if (c == ';') {
      seenSemicolon = true;
    } else if (c >= '0' && c <= '9') {
      if (!seenSemicolon && value < 1000) value = value * 10 + (c - '0');
    } else {
      return -1;
    }
  }
  return value;
}

bool IsParameterByte(unsigned char c) { return c >= 0x30 && c <= 0x3F; }
bool IsIntermediateByte(unsigned char c) { return c >= 0x20 && c <= 0x2F; }
bool IsFinalByte(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

// pending starts with a CSI introducer (ESC [, or its C1 form) of introducerLength bytes.
std::optional<DecodedKey> DecodeCsi(std::string_view pending, MoreBytes more, std::size_t introducerLength) {
  const std::size_t begin = introducerLength;
  // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
  if (pending.size() > begin && pending[begin] == '[') {
    if (pending.size() == begin + 1) {
      if (more == MoreBytes::kMayFollow) return std::nullopt;
      return Scan(begin + 1, kScanUnknown);
    }
    const char last = pending[begin + 1];
    return Scan(begin + 2, last >= 'A' && last <= 'E' ? ScanForFunctionKey(last - 'A' + 1) : kScanUnknown);
  }
  std::size_t i = begin;
  while (i < pending.size() && IsParameterByte(static_cast<unsigned char>(pending[i]))) ++i;
  const std::size_t parametersEnd = i;
  while (i < pending.size() && IsIntermediateByte(static_cast<unsigned char>(pending[i]))) ++i;
  if (i == pending.size()) {
    if (more == MoreBytes::kMayFollow) return std::nullopt;
    return Scan(i, kScanUnknown);
  }
  const auto last = static_cast<unsigned char>(pending[i]);
  // A byte that no sequence may hold ends a broken one just before it.
  if (!IsFinalByte(last)) return Scan(i, kScanUnknown);
  const std::size_t consumed = i + 1;
  if (parametersEnd != i) return Scan(consumed, kScanUnknown);
  const int first = FirstParameter(pending.substr(begin, parametersEnd - begin));
  if (first < 0) return Scan(consumed, kScanUnknown);
  if (last == '~') return Scan(consumed, ScanForTilde(first));
  // ESC [ A and ESC [ 1 ; 5 A name the key by the final byte; ESC [ 2 A would be something else.
  if (first > 1) return Scan(consumed, kScanUnknown);
  return Scan(consumed, ScanForFinal(static_cast<char>(last)));
}

// pending starts with an SS3 introducer (ESC O, or its C1 form) of introducerLength bytes;
// some terminals put a modifier digit between it and the key.
std::optional<DecodedKey> DecodeSs3(std::string_view pending, MoreBytes more, std::size_t introducerLength) {
  std::size_t i = introducerLength;
  while (i < pending.size() && pending[i] >= '0' && pending[i] <= '9') ++i;
  if (i == pending.size()) {
    if (more == MoreBytes::kMayFollow) return std::nullopt;
    return Scan(i, kScanUnknown);
  }
  const auto last = static_cast<unsigned char>(pending[i]);
  if (!IsFinalByte(last)) return Scan(i, kScanUnknown);
  return Scan(i + 1, ScanForFinal(static_cast<char>(last)));
}

// The 8-bit controls CSI (0x9B) and SS3 (0x8F), sent as the byte itself or as the character
// in UTF-8 (C2 9B, C2 8F): the length of the one that text starts with, or 0.
constexpr unsigned char kCsi8Bit = 0x9B;
constexpr unsigned char kSs38Bit = 0x8F;
std::size_t C1IntroducerLength(std::string_view text, unsigned char control) {
  if (!text.empty() && static_cast<unsigned char>(text[0]) == control) return 1;
  if (text.size() >= 2 && static_cast<unsigned char>(text[0]) == 0xC2 && static_cast<unsigned char>(text[1]) == control) {
    return 2;
  }
  return 0;
}

// The length of the UTF-8 character a lead byte begins, or 0 when it begins none.
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// What a UTF-8 character gives: its code page 437 key, or (after Alt) an unknown key.
enum class Utf8Gives { kItsKey, kUnknownKey };

// pending holds a byte of 0x80 or more at start. The key, or where a broken character ends.
std::optional<DecodedKey> DecodeUtf8Key(std::string_view pending, MoreBytes more, std::size_t start, Utf8Gives gives) {
  const std::size_t length = Utf8Length(static_cast<unsigned char>(pending[start]));
  if (length == 0) return Scan(start + 1, kScanUnknown);
  std::size_t i = start + 1;
  while (i < pending.size() && i < start + length) {
    if ((static_cast<unsigned char>(pending[i]) & 0xC0) != 0x80) return Scan(i, kScanUnknown);
    ++i;
  }
  if (i < start + length) {
    if (more == MoreBytes::kMayFollow) return std::nullopt;
    return Scan(i, kScanUnknown);
  }
  char32_t codePoint = 0;
  if (DecodeUtf8(pending.substr(start, length), codePoint) != length || gives == Utf8Gives::kUnknownKey) {
    return Scan(i, kScanUnknown);
  }
  const int code = UnicodeToCp437(codePoint);
  if (code < 0) return Scan(i, kScanUnknown);
  return DecodedKey{i, std::string(1, static_cast<char>(code))};
}

}  // namespace

std::optional<DecodedKey> DecodeKey(std::string_view pending, MoreBytes more) {
  if (pending.empty()) return std::nullopt;
  if (const std::size_t length = C1IntroducerLength(pending, kCsi8Bit)) return DecodeCsi(pending, more, length);
  if (const std::size_t length = C1IntroducerLength(pending, kSs38Bit)) return DecodeSs3(pending, more, length);
  const auto first = static_cast<unsigned char>(pending[0]);
  if (first >= 0x80) return DecodeUtf8Key(pending, more, 0, Utf8Gives::kItsKey);
  if (first != kEscape) return DecodedKey{1, std::string(1, pending[0])};
  if (pending.size() == 1) {
    if (more == MoreBytes::kMayFollow) return std::nullopt;
    return DecodedKey{1, std::string(1, kEscape)};
  }
  const auto second = static_cast<unsigned char>(pending[1]);
  if (second == '[') return DecodeCsi(pending, more, 2);
  if (second == 'O') return DecodeSs3(pending, more, 2);
  // Escape pressed twice: the first is a key of its own.
  if (second == kEscape) return DecodedKey{1, std::string(1, kEscape)};
  // Alt and a key whose sequence comes in its 8-bit form: taken whole, and no key of its own.
  const std::string_view rest = pending.substr(1);
  if (C1IntroducerLength(rest, kCsi8Bit) != 0 || C1IntroducerLength(rest, kSs38Bit) != 0) {
    const std::optional<DecodedKey> key = DecodeKey(rest, more);
    if (!key) return std::nullopt;
    return Scan(1 + key->consumed, kScanUnknown);
  }
  // Alt and a key: ESC and the key's character, which must not count as the key itself.
  if (second >= 0x80) return DecodeUtf8Key(pending, more, 1, Utf8Gives::kUnknownKey);
  return Scan(2, kScanUnknown);
}

std::optional<std::string> TakeTerminalKey(std::string& pending, MoreBytes more,
                                           const std::function<bool(int timeoutMs)>& readByte) {
  if (pending.empty()) return std::nullopt;
  std::optional<DecodedKey> decoded = DecodeKey(pending, more);
  while (!decoded) {
    const MoreBytes after = readByte(kSequenceWaitMs) ? MoreBytes::kMayFollow : MoreBytes::kNone;
    decoded = DecodeKey(pending, after);
  }
  pending.erase(0, decoded->consumed);
  return std::move(decoded->key);
}

}  // namespace zymbles
