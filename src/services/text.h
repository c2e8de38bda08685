// Small rules on text that the screens and the tool share.
#pragma once

#include <algorithm>
#include <string_view>

namespace zymbles {

// ASCII letters only change case: names, switches and code sets are ASCII, and a byte of
// another character set is no letter here, whatever the locale says.
constexpr char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
constexpr char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Whether text begins with start, ASCII letters compared without their case.
constexpr bool StartsIgnoringAsciiCase(std::string_view text, std::string_view start) {
  return start.size() <= text.size() && std::equal(start.begin(), start.end(), text.begin(), [](char a, char b) {
           return AsciiLower(a) == AsciiLower(b);
         });
}
constexpr bool EqualIgnoringAsciiCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsIgnoringAsciiCase(a, b);
}

// The text without the blanks (spaces) that end it; a catalogue pads its fields with them.
constexpr std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace zymbles
