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

// The C library's code set for the environment's locale (setlocale(LC_CTYPE, "") and then
// nl_langinfo(CODESET) on POSIX), or nullptr when it cannot tell.
using LibraryCodeSet = const char* (*)();

// The character set of the locale the C library would take from the environment: the first
// of LC_ALL, LC_CTYPE and LANG that is set and not empty, else "C". A name that gives its
// code set (or is "C" or "POSIX") is read as it is, which costs no locale loading; only for
// one that gives none ("en_US", "de_DE@euro": glibc's Latin-1 and Latin-9 locales) is the
// library asked, when askLibrary is given; else such a name is ASCII.
TerminalCharset LocaleCharset(LibraryCodeSet askLibrary = nullptr);

// The character set of a code set's name as the C library reports it ("UTF-8",
// "ISO-8859-15", "ANSI_X3.4-1968"); ASCII for one not known here.
TerminalCharset CharsetOfCodeSet(std::string_view codeSet);

// Rewrites UTF-8 text in the character set, in place and without allocating: every
// character one byte, "?" for one the set lacks (and for a control character beyond ASCII).
// ASCII, terminal sequences included, stays as it is; for kUtf8 nothing changes.
void EncodeForTerminal(std::string& text, TerminalCharset charset);

}  // namespace zymbles
