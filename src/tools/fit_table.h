// What build --fit puts in the place of a character that code page 437 lacks.
#pragma once

#include <string_view>

namespace zymbles {

// The text, of code page 437 characters (UTF-8, possibly empty), that stands in for this
// character; "?" for one the table does not name. Only for characters outside code page 437.
std::string_view FitReplacement(char32_t codePoint);

}  // namespace zymbles
