// Finding everything in a catalogue image that would make the program stop with a message.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zymbles {

struct CatalogueRecord;

constexpr std::string_view kUnreadableHeader = "the header's entry number or method cannot be read as a number";

// What makes a file no catalogue to list or change: a length that is not whole records, a
// header that cannot be read. Empty when it is one. The same words as CheckCatalogue's.
std::vector<std::string> NotACatalogue(std::uint64_t length, const CatalogueRecord& header);

// One line for each problem, "entry N: ..." where an entry is to blame; empty when clean.
std::vector<std::string> CheckCatalogue(std::string_view image);

// The first character (1-based) of a stored field that cannot be unscrambled, or 0.
std::size_t FirstUnscramblable(std::string_view stored);

}  // namespace zymbles
