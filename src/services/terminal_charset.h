// The character set a terminal shows text in, as the user's locale names it, and text made fit for it.
#pragma once

#include <string>
#include <string_view>

namespace zymbles {

enum class TerminalCharset {
  kUtf8,
  kAscii,   // also "C" and "POSIX", and every code set not known here
  kLatin1,  // ISO-8859-1
  kLatin9,  // ISO-8859-15
  kCp437,   // the catalogue's own code page
};

// The character set of a locale name ("language[_territory][.codeset][@modifier]", "C",
// "POSIX", or the bare "UTF-8" of macOS). A name without a code set, or with one not known
// here, is taken as ASCII, which every terminal shows one column a character.
TerminalCharset CharsetOfLocale(std::string_view locale);

// The character set of the locale the C library would take from the environment: the first
// of LC_ALL, LC_CTYPE and LANG that is set and not empty, else "C". Reads the environment
// only, so it costs no locale loading.
TerminalCharset LocaleCharset();

// Rewrites UTF-8 text in the character set, in place and without allocating: every
// character one byte, "?" for one the set lacks (and for a control character beyond ASCII).
// ASCII, terminal sequences included, stays as it is; for kUtf8 nothing changes.
void EncodeForTerminal(std::string& text, TerminalCharset charset);

}  // namespace zymbles
