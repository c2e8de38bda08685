// Writing a whole buffer to a descriptor, however many writes it takes.
#pragma once

#include <string_view>

namespace zymbles {

// Writes all of text to fd; returns false, with errno set, when it cannot.
bool WriteAll(int fd, std::string_view text);

}  // namespace zymbles
