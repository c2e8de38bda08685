// The terminal's character set: which one a locale names, and entry text written in each.
#include "services/terminal_charset.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "services/cp437.h"

namespace zymbles {
namespace {

TEST(TerminalCharset, TheLocaleNameGivesTheCharacterSet) {
  const struct {
    const char* locale;
    TerminalCharset charset;
  } cases[] = {
      {"C", TerminalCharset::kAscii},
      {"POSIX", TerminalCharset::kAscii},
      {"C.UTF-8", TerminalCharset::kUtf8},
      {"en_US.UTF-8", TerminalCharset::kUtf8},
      {"de_DE.utf8", TerminalCharset::kUtf8},
      {"sv_SE.UTF-8@euro", TerminalCharset::kUtf8},
      {"en_US.ANSI_X3.4-1968", TerminalCharset::kAscii},
      {"fr_FR.ISO-8859-1", TerminalCharset::kLatin1},
      {"fr_FR.iso88591", TerminalCharset::kLatin1},
      {"fr_FR.8859-1", TerminalCharset::kLatin1},
      {"de_DE.ISO-8859-15@euro", TerminalCharset::kLatin9},
      {"en_US.CP437", TerminalCharset::kCp437},
      {"en_US.IBM437", TerminalCharset::kCp437},
      {"ru_RU.KOI8-R", TerminalCharset::kAscii},  // a code set not known here
      {"en_US", TerminalCharset::kAscii},         // no code set named
      {"UTF-8", TerminalCharset::kUtf8},          // macOS's LC_CTYPE
      {"de_DE@euro", TerminalCharset::kAscii},
      {"C.UTF-16", TerminalCharset::kAscii},
  };
  for (const auto& c : cases) EXPECT_EQ(CharsetOfLocale(c.locale), c.charset) << c.locale;
}

// Sets the three variables for one case and puts them back as they were.
class Environment {
 public:
  Environment() {
    for (std::size_t i = 0; i < 3; ++i) {
      const char* value = std::getenv(kNames[i]);
      if (value != nullptr) saved_[i] = value;
    }
  }
  ~Environment() {
    for (std::size_t i = 0; i < 3; ++i) Set(kNames[i], saved_[i] ? saved_[i]->c_str() : nullptr);
  }
  static void Set(const char* name, const char* value) {
#ifdef _WIN32
    _putenv_s(name, value != nullptr ? value : "");
#else
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
#endif
  }
  static constexpr const char* kNames[3] = {"LC_ALL", "LC_CTYPE", "LANG"};

 private:
  std::optional<std::string> saved_[3];
};

TEST(TerminalCharset, LcAllThenLcCtypeThenLangDecideAndAnEmptyOneIsPassedOver) {
  const Environment environment;
  const struct {
    const char* lcAll;
    const char* lcCtype;
    const char* lang;
    TerminalCharset charset;
  } cases[] = {
      {"C", "en_US.UTF-8", "en_US.UTF-8", TerminalCharset::kAscii},
      {"en_US.UTF-8", "C", "C", TerminalCharset::kUtf8},
      {nullptr, "fr_FR.ISO-8859-1", "en_US.UTF-8", TerminalCharset::kLatin1},
      {"", "", "en_US.IBM437", TerminalCharset::kCp437},
      {nullptr, nullptr, "C.UTF-8", TerminalCharset::kUtf8},
      {nullptr, nullptr, nullptr, TerminalCharset::kAscii},
      {"", nullptr, "", TerminalCharset::kAscii},
  };
  for (const auto& c : cases) {
    Environment::Set("LC_ALL", c.lcAll);
    Environment::Set("LC_CTYPE", c.lcCtype);
    Environment::Set("LANG", c.lang);
    EXPECT_EQ(LocaleCharset(), c.charset) << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCtype ? c.lcCtype : "-") << " "
                                          << (c.lang ? c.lang : "-");
  }
}

// The C library's answer for the fake, and how often it was asked.
const char* libraryAnswer = nullptr;
int libraryAsked = 0;
const char* FakeLibrary() {
  ++libraryAsked;
  return libraryAnswer;
}

TEST(TerminalCharset, TheLibraryIsAskedOnlyWhenTheNameGivesNoCodeSet) {
  const Environment environment;
  const struct {
    const char* lang;
    const char* answer;  // the library's code set for it
    bool asked;
    TerminalCharset charset;
  } cases[] = {
      {"en_US", "ISO-8859-1", true, TerminalCharset::kLatin1},
      {"de_DE@euro", "ISO-8859-15", true, TerminalCharset::kLatin9},
      {"en_US", "ANSI_X3.4-1968", true, TerminalCharset::kAscii},  // the locale is not installed
      {"en_US", nullptr, true, TerminalCharset::kAscii},
      {"de_DE", "UTF-8", true, TerminalCharset::kUtf8},
      // A name that gives its set costs no locale loading.
      {"en_US.UTF-8", "ISO-8859-1", false, TerminalCharset::kUtf8},
      {"fr_FR.ISO-8859-1", "UTF-8", false, TerminalCharset::kLatin1},
      {"UTF-8", "ISO-8859-1", false, TerminalCharset::kUtf8},
      {"C", "UTF-8", false, TerminalCharset::kAscii},
      {"POSIX", "UTF-8", false, TerminalCharset::kAscii},
      {nullptr, "UTF-8", false, TerminalCharset::kAscii},
  };
  Environment::Set("LC_ALL", nullptr);
  Environment::Set("LC_CTYPE", nullptr);
  for (const auto& c : cases) {
    Environment::Set("LANG", c.lang);
    libraryAnswer = c.answer;
    libraryAsked = 0;
    EXPECT_EQ(LocaleCharset(FakeLibrary), c.charset) << (c.lang ? c.lang : "-");
    EXPECT_EQ(libraryAsked, c.asked ? 1 : 0) << (c.lang ? c.lang : "-");
    // Without a way to ask, such a name stays ASCII.
    if (c.asked) {
      EXPECT_EQ(LocaleCharset(), TerminalCharset::kAscii) << c.lang;
    }
  }
}

TEST(TerminalCharset, EachCharacterBecomesOneByteOrAQuestionMark) {
  // An entry as the screen prints it: é, box drawing, a pound sign, a pictograph of code 1.
  const std::string entry = "\x1b[22;1H" + Cp437ToUtf8("Caf\x82 \xc9\xcd\xbb \x9c\x01 \xe1") + "\n";
  const struct {
    TerminalCharset charset;
    std::string expected;
  } cases[] = {
      {TerminalCharset::kUtf8, entry},
      {TerminalCharset::kAscii, "\x1b[22;1HCaf? ??? ?? ?\n"},
      {TerminalCharset::kLatin1, "\x1b[22;1HCaf\xe9 ??? \xa3? \xdf\n"},
      {TerminalCharset::kLatin9, "\x1b[22;1HCaf\xe9 ??? \xa3? \xdf\n"},
      {TerminalCharset::kCp437, "\x1b[22;1HCaf\x82 \xc9\xcd\xbb \x9c? \xe1\n"},  // the catalogue's bytes
  };
  for (const auto& c : cases) {
    std::string text = entry;
    EncodeForTerminal(text, c.charset);
    EXPECT_EQ(text, c.expected) << static_cast<int>(c.charset);
  }
}

TEST(TerminalCharset, LatinNineDiffersFromLatinOneInItsEightCodes) {
  const struct {
    const char* utf8;
    std::string latin1;
    std::string latin9;
  } cases[] = {
      {"€", "?", "\xa4"},  {"¤", "\xa4", "?"},       {"Šš", "??", "\xa6\xa8"}, {"Žž", "??", "\xb4\xb8"},
      {"ŒœŸ", "???", "\xbc\xbd\xbe"}, {"½", "\xbd", "?"}, {"ÿ", "\xff", "\xff"},
      {"\xc2\x9b", "?", "?"},  // a C1 control, CSI, never reaches the terminal as one byte
      {"\xff\xc3", "??", "??"},  // bytes that are no UTF-8
  };
  for (const auto& c : cases) {
    std::string latin1 = c.utf8;
    std::string latin9 = c.utf8;
    EncodeForTerminal(latin1, TerminalCharset::kLatin1);
    EncodeForTerminal(latin9, TerminalCharset::kLatin9);
    EXPECT_EQ(latin1, c.latin1) << c.utf8;
    EXPECT_EQ(latin9, c.latin9) << c.utf8;
  }
}

}  // namespace
}  // namespace zymbles
