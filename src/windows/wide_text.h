// UTF-8 text to the UTF-16 of the Win32 calls and back.
#pragma once

#include <string>
#include <string_view>

namespace zymbles {

// A name in UTF-8; bytes that are no UTF-8 are read in the ANSI code page, as arguments
// arrive on a system that does not hand programs UTF-8.
std::wstring WideName(std::string_view name);
std::string Utf8Text(std::wstring_view text);

}  // namespace zymbles
