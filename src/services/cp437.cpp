// Translation between code page 437 and UTF-8.
#include "services/cp437.h"

namespace zymbles {

void AppendUtf8(std::string& out, char32_t codePoint) {
  char bytes[kMostUtf8Bytes];
  out.append(bytes, EncodeUtf8(codePoint, bytes));
}

std::string Cp437ToUtf8(std::string_view codes) {
  // Every character of the table lies below U+10000: three bytes at most, written in place.
  std::string out(codes.size() * 3, '\0');
  std::size_t length = 0;
  for (const char code : codes) length += EncodeUtf8(kCp437ToUnicode[static_cast<unsigned char>(code)], &out[length]);
  out.resize(length);
  return out;
}

int UnicodeToCp437(char32_t codePoint) {
  // Printable ASCII keeps its own code; only the rest needs the search (building catalogues is mostly ASCII).
  if (codePoint >= U' ' && codePoint < 0x7F && kCp437ToUnicode[codePoint] == codePoint) {
    return static_cast<int>(codePoint);
  }
  for (std::size_t code = 1; code < kCp437ToUnicode.size(); ++code) {
    if (kCp437ToUnicode[code] == codePoint) return static_cast<int>(code);
  }
  return -1;
}

std::size_t DecodeUtf8(std::string_view text, char32_t& codePoint) {
  if (text.empty()) return 0;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  char32_t value = 0;
  if (lead < 0x80) {
    codePoint = lead;
    return 1;
  } else if ((lead & 0xE0) == 0xC0) {
    length = 2;
    value = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3;
    value = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4;
    value = lead & 0x07;
  } else {
    codePoint = kReplacementCharacter;
    return 1;
  }
  if (text.size() < length) {
    codePoint = kReplacementCharacter;
    return 1;
  }
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) {
      codePoint = kReplacementCharacter;
      return 1;
    }
    value = (value << 6) | (next & 0x3F);
  }
  static constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
  if (value < kSmallest[length] || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    codePoint = kReplacementCharacter;
    return 1;
  }
  codePoint = value;
  return length;
}

}  // namespace zymbles
