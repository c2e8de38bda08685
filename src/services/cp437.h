// Code page 437: the character set of catalogue text, and its translation to and from UTF-8.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace zymbles {

// What each code shows as: 1-31 and 127 are the PC pictographs, 0 a blank, 255 a no-break space.
extern const std::array<char32_t, 256> kCp437ToUnicode;

// The most bytes one code point takes in UTF-8.
constexpr std::size_t kMostUtf8Bytes = 4;
// Writes the UTF-8 form of one Unicode code point at out (room for kMostUtf8Bytes); returns its length.
inline std::size_t EncodeUtf8(char32_t c, char* out) {
  if (c < 0x80) {
    out[0] = static_cast<char>(c);
    return 1;
  }
  if (c < 0x800) {
    out[0] = static_cast<char>(0xC0 | (c >> 6));
    out[1] = static_cast<char>(0x80 | (c & 0x3F));
    return 2;
  }
  if (c < 0x10000) {
    out[0] = static_cast<char>(0xE0 | (c >> 12));
    out[1] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out[2] = static_cast<char>(0x80 | (c & 0x3F));
    return 3;
  }
  out[0] = static_cast<char>(0xF0 | (c >> 18));
  out[1] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
  out[2] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
  out[3] = static_cast<char>(0x80 | (c & 0x3F));
  return 4;
}

// Appends the UTF-8 form of one Unicode code point.
void AppendUtf8(std::string& out, char32_t codePoint);

// Screen form of catalogue text: every code as its character, so no control
// character from a catalogue ever reaches the terminal.
std::string Cp437ToUtf8(std::string_view codes);

// The code that shows as this character, or -1 when code page 437 has none.
// A blank is 32 (not the 0 that also shows as one).
int UnicodeToCp437(char32_t codePoint);

// What a malformed UTF-8 sequence decodes as.
constexpr char32_t kReplacementCharacter = 0xFFFD;

// Decodes one UTF-8 character at the start of text. Returns the number of bytes
// it takes (0 when text is empty); a malformed sequence decodes as U+FFFD over
// its first byte.
std::size_t DecodeUtf8(std::string_view text, char32_t& codePoint);

}  // namespace zymbles
