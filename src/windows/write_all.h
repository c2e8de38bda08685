// Writing a whole buffer to a Windows handle, however many writes it takes.
#pragma once

#include <string_view>

namespace zymbles {

// Whether handle is a console (its mode can be read).
bool IsConsoleHandle(void* handle);
// Writes all of bytes to a file or pipe handle: the one WriteFile loop. False, with
// GetLastError() set, when it cannot.
bool WriteAllBytes(void* handle, std::string_view bytes);
// Writes all of text (UTF-8) to a handle: on a console as UTF-16 through WriteConsoleW,
// converted in pieces on the stack (nothing allocated, so an out-of-memory message still goes
// out); elsewhere the bytes as they are. False, with GetLastError() set, when it cannot.
bool WriteAllTo(void* handle, std::string_view text);

}  // namespace zymbles
