// Finding everything in a catalogue image that would make the program stop with a message.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zymbles {

// One line for each problem, "entry N: ..." where an entry is to blame; empty when clean.
std::vector<std::string> CheckCatalogue(std::string_view image);

// The first character (1-based) of a stored field that cannot be unscrambled, or 0.
std::size_t FirstUnscramblable(std::string_view stored);

}  // namespace zymbles
