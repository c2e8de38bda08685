// Reading the locale's character set from the environment, and writing UTF-8 text in it.
#include "services/terminal_charset.h"

#include <cstdlib>

#include "services/cp437.h"
#include "services/text.h"

namespace zymbles {
namespace {

// The code set as the C library compares them: letters and digits only, in lower case, and
// "iso" before one of digits only ("8859-1" is "iso88591"). Kept in place, since it may run
// while a message is written after memory ran out. A name too long for any set known here
// comes back empty.
struct NormalCodeSet {
  explicit NormalCodeSet(std::string_view codeSet) {
    bool digitsOnly = true;
    for (const char c : codeSet) {
      const bool digit = c >= '0' && c <= '9';
      const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
      if (!digit && !letter) continue;
      if (length == sizeof text) {
        length = 0;
        return;
      }
      text[length++] = AsciiLower(c);
      digitsOnly = digitsOnly && digit;
    }
    isoPrefix = digitsOnly && length > 0;
  }
  bool Is(std::string_view name) const {
    if (isoPrefix) return name.size() == length + 3 && name.substr(0, 3) == "iso" && name.substr(3) == View();
    return name == View();
  }
  std::string_view View() const { return {text, length}; }

  char text[12] = {};
  std::size_t length = 0;
  bool isoPrefix = false;
};

// The ISO-8859-15 code of a character beyond ASCII, or -1.
int Latin9Code(char32_t c) {
  switch (c) {
    case 0x20AC: return 0xA4;  // euro sign
    case 0x0160: return 0xA6;
    case 0x0161: return 0xA8;
    case 0x017D: return 0xB4;
    case 0x017E: return 0xB8;
    case 0x0152: return 0xBC;
    case 0x0153: return 0xBD;
    case 0x0178: return 0xBE;
    case 0xA4: case 0xA6: case 0xA8: case 0xB4: case 0xB8: case 0xBC: case 0xBD: case 0xBE: return -1;
    default: return c >= 0xA0 && c <= 0xFF ? static_cast<int>(c) : -1;
  }
}

int CodeIn(TerminalCharset charset, char32_t c) {
  switch (charset) {
    case TerminalCharset::kLatin1:
      return c >= 0xA0 && c <= 0xFF ? static_cast<int>(c) : -1;
    case TerminalCharset::kLatin9:
      return Latin9Code(c);
    case TerminalCharset::kCp437: {
      // The pictographs of codes 1-31 and 127 would reach the terminal as control characters.
      const int code = UnicodeToCp437(c);
      return code >= 0x80 ? code : -1;
    }
    default:
      return -1;
  }
}

}  // namespace

TerminalCharset CharsetOfLocale(std::string_view locale) {
  if (locale == "C" || locale == "POSIX") return TerminalCharset::kAscii;
  const std::size_t dot = locale.find('.');
  // macOS sets LC_CTYPE to the bare "UTF-8", and sends it along over ssh.
  if (dot == std::string_view::npos) return NormalCodeSet(locale).Is("utf8") ? TerminalCharset::kUtf8 : TerminalCharset::kAscii;
  std::string_view codeSet = locale.substr(dot + 1);
  codeSet = codeSet.substr(0, codeSet.find('@'));
  const NormalCodeSet normal(codeSet);
  if (normal.Is("utf8")) return TerminalCharset::kUtf8;
  if (normal.Is("iso88591") || normal.Is("latin1")) return TerminalCharset::kLatin1;
  if (normal.Is("iso885915") || normal.Is("latin9")) return TerminalCharset::kLatin9;
  if (normal.Is("cp437") || normal.Is("ibm437")) return TerminalCharset::kCp437;
  return TerminalCharset::kAscii;
}

TerminalCharset LocaleCharset() {
  for (const char* name : {"LC_ALL", "LC_CTYPE", "LANG"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return CharsetOfLocale(value);
  }
  return TerminalCharset::kAscii;
}

void EncodeForTerminal(std::string& text, TerminalCharset charset) {
  if (charset == TerminalCharset::kUtf8) return;
  std::size_t read = 0;
  std::size_t written = 0;
  // Every character takes at least the one byte it becomes: the text only shrinks.
  while (read < text.size()) {
    // ASCII, nearly all of a screen, stands for itself.
    if (static_cast<unsigned char>(text[read]) < 0x80) {
      text[written++] = text[read++];
      continue;
    }
    char32_t c = 0;
    read += DecodeUtf8(std::string_view(text).substr(read), c);
    const int code = c < 0x80 ? static_cast<int>(c) : CodeIn(charset, c);
    text[written++] = code < 0 ? '?' : static_cast<char>(code);
  }
  text.resize(written);
}

}  // namespace zymbles
