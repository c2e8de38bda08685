// The key decoder: CSI and SS3 sequences to PC scan codes, UTF-8 to code page 437.
#include "posix/key_decoder.h"

#include "services/cp437.h"

namespace zymbles {
namespace {

constexpr char kEscape = '\x1b';

// Scan codes of the keys that have no character.
constexpr char kUp = 0x48, kDown = 0x50, kLeft = 0x4B, kRight = 0x4D;
constexpr char kHome = 0x47, kEnd = 0x4F, kPageUp = 0x49, kPageDown = 0x51;
constexpr char kInsert = 0x52, kDelete = 0x53;
constexpr char kF1 = 0x3B, kF11 = static_cast<char>(0x85), kF12 = static_cast<char>(0x86);
constexpr char kUnknown = 0;

DecodedKey Scan(std::size_t consumed, char code) { return {consumed, std::string{'\0', code}}; }

// The key a sequence's final byte names by itself (ESC [ A, ESC O P, ESC [ 1 ; 5 A ...).
char ScanForFinal(char final) {
  switch (final) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return kF1;
    case 'Q': return kF1 + 1;
    case 'R': return kF1 + 2;
    case 'S': return kF1 + 3;
    default: return kUnknown;
  }
}

// The key of ESC [ n ~ (modifiers may follow n after a semicolon).
char ScanForTilde(int n) {
  switch (n) {
    case 1: case 7: return kHome;
    case 2: return kInsert;
    case 3: return kDelete;
    case 4: case 8: return kEnd;
    case 5: return kPageUp;
    case 6: return kPageDown;
    case 11: case 12: case 13: case 14: case 15: return static_cast<char>(kF1 + n - 11);
    case 17: case 18: case 19: case 20: case 21: return static_cast<char>(kF1 + 5 + n - 17);
    case 23: return kF11;
    case 24: return kF12;
    default: return kUnknown;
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

// pending starts with ESC [.
std::optional<DecodedKey> DecodeCsi(std::string_view pending, bool final) {
  // The Linux console's F1 to F5: ESC [ [ A to ESC [ [ E.
  if (pending.size() >= 3 && pending[2] == '[') {
    if (pending.size() == 3) {
      if (!final) return std::nullopt;
      return Scan(3, kUnknown);
    }
    const char last = pending[3];
    return Scan(4, last >= 'A' && last <= 'E' ? static_cast<char>(kF1 + (last - 'A')) : kUnknown);
  }
  std::size_t i = 2;
  while (i < pending.size() && IsParameterByte(static_cast<unsigned char>(pending[i]))) ++i;
  const std::size_t parametersEnd = i;
  while (i < pending.size() && IsIntermediateByte(static_cast<unsigned char>(pending[i]))) ++i;
  if (i == pending.size()) {
    if (!final) return std::nullopt;
    return Scan(i, kUnknown);
  }
  const auto last = static_cast<unsigned char>(pending[i]);
  // A byte that no sequence may hold ends a broken one just before it.
  if (!IsFinalByte(last)) return Scan(i, kUnknown);
  const std::size_t consumed = i + 1;
  if (parametersEnd != i) return Scan(consumed, kUnknown);
  const int first = FirstParameter(pending.substr(2, parametersEnd - 2));
  if (first < 0) return Scan(consumed, kUnknown);
  if (last == '~') return Scan(consumed, ScanForTilde(first));
  // ESC [ A and ESC [ 1 ; 5 A name the key by the final byte; ESC [ 2 A would be something else.
  if (first > 1) return Scan(consumed, kUnknown);
  return Scan(consumed, ScanForFinal(static_cast<char>(last)));
}

// pending starts with ESC O; some terminals put a modifier digit between O and the key.
std::optional<DecodedKey> DecodeSs3(std::string_view pending, bool final) {
  std::size_t i = 2;
  while (i < pending.size() && pending[i] >= '0' && pending[i] <= '9') ++i;
  if (i == pending.size()) {
    if (!final) return std::nullopt;
    return Scan(i, kUnknown);
  }
  const auto last = static_cast<unsigned char>(pending[i]);
  if (!IsFinalByte(last)) return Scan(i, kUnknown);
  return Scan(i + 1, ScanForFinal(static_cast<char>(last)));
}

// The length of the UTF-8 character a lead byte begins, or 0 when it begins none.
std::size_t Utf8Length(unsigned char lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

// pending starts with a byte of 0x80 or more. The character, or where a broken one ends.
std::optional<DecodedKey> DecodeUtf8Key(std::string_view pending, bool final, std::size_t start,
                                        bool keepCharacter) {
  const std::size_t length = Utf8Length(static_cast<unsigned char>(pending[start]));
  if (length == 0) return Scan(start + 1, kUnknown);
  std::size_t i = start + 1;
  while (i < pending.size() && i < start + length) {
    if ((static_cast<unsigned char>(pending[i]) & 0xC0) != 0x80) return Scan(i, kUnknown);
    ++i;
  }
  if (i < start + length) {
    if (!final) return std::nullopt;
    return Scan(i, kUnknown);
  }
  char32_t codePoint = 0;
  if (DecodeUtf8(pending.substr(start, length), codePoint) != length || !keepCharacter) {
    return Scan(i, kUnknown);
  }
  const int code = UnicodeToCp437(codePoint);
  if (code < 0) return Scan(i, kUnknown);
  return DecodedKey{i, std::string(1, static_cast<char>(code))};
}

}  // namespace

std::optional<DecodedKey> DecodeKey(std::string_view pending, bool final) {
  if (pending.empty()) return std::nullopt;
  const auto first = static_cast<unsigned char>(pending[0]);
  if (first >= 0x80) return DecodeUtf8Key(pending, final, 0, true);
  if (first != kEscape) return DecodedKey{1, std::string(1, pending[0])};
  if (pending.size() == 1) {
    if (!final) return std::nullopt;
    return DecodedKey{1, std::string(1, kEscape)};
  }
  const auto second = static_cast<unsigned char>(pending[1]);
  if (second == '[') return DecodeCsi(pending, final);
  if (second == 'O') return DecodeSs3(pending, final);
  // Escape pressed twice: the first is a key of its own.
  if (second == kEscape) return DecodedKey{1, std::string(1, kEscape)};
  // Alt and a key: ESC and the key's character, which must not count as the key itself.
  if (second >= 0x80) return DecodeUtf8Key(pending, final, 1, false);
  return Scan(2, kUnknown);
}

}  // namespace zymbles
