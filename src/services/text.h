// Small rules on text that the screens and the tool share.
#pragma once

#include <string_view>

namespace zymbles {

// The text without the blanks (spaces) that end it; a catalogue pads its fields with them.
constexpr std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace zymbles
