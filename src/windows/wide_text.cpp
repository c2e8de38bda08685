// Conversions between UTF-8 and UTF-16 through the system's own tables.
#include "windows/wide_text.h"

#include <windows.h>

namespace zymbles {
namespace {

// Both directions measure first: a call with no buffer returns the length, the string is made that
// long, and a second call fills it. Lengths are passed explicitly, so no terminating NUL is
// counted. Empty text returns early, since the system calls reject a length of 0.
std::wstring Convert(unsigned codePage, unsigned long flags, std::string_view text, bool& ok) {
  ok = true;
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int wide = MultiByteToWideChar(codePage, flags, text.data(), length, nullptr, 0);
  if (wide <= 0) {
    ok = false;
    return {};
  }
  std::wstring result(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(codePage, flags, text.data(), length, result.data(), wide);
  return result;
}

}  // namespace

std::wstring WideName(std::string_view name) {
  bool ok = false;
  std::wstring result = Convert(CP_UTF8, MB_ERR_INVALID_CHARS, name, ok);
  // One invalid byte sends the whole name through the ANSI code page: a lone 0xE9 fails the strict
  // UTF-8 pass.
  if (!ok) result = Convert(CP_ACP, 0, name, ok);
  return result;
}

std::string Utf8Text(std::wstring_view text) {
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int bytes = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return {};
  std::string result(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.data(), length, result.data(), bytes, nullptr, nullptr);
  return result;
}

}  // namespace zymbles
