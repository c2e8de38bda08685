// The POSIX console's text on a terminal whose locale is not UTF-8, and on a pipe, which keeps UTF-8.
#include <fcntl.h>
#include <langinfo.h>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>

#include "posix/posix_console.h"

namespace zymbles {
namespace {

// What one console writes of "Café ╔═╗" (as the screens print it, in UTF-8) to a terminal or
// a pipe, with LANG set to the locale and LC_ALL and LC_CTYPE unset.
std::string Written(const char* locale, bool terminal) {
  int reader = -1;
  int writer = -1;
  if (terminal) {
    reader = posix_openpt(O_RDWR | O_NOCTTY);
    if (reader < 0 || grantpt(reader) != 0 || unlockpt(reader) != 0) return "(no pseudo-terminal)";
    writer = open(ptsname(reader), O_RDWR | O_NOCTTY);
    termios mode{};
    // Bytes as written: no line feed turned into carriage return and line feed.
    if (writer < 0 || tcgetattr(writer, &mode) != 0) return "(no pseudo-terminal)";
    cfmakeraw(&mode);
    tcsetattr(writer, TCSANOW, &mode);
  } else {
    int ends[2];
    if (pipe(ends) != 0) return "(no pipe)";
    reader = ends[0];
    writer = ends[1];
  }
  unsetenv("LC_ALL");
  unsetenv("LC_CTYPE");
  setenv("LANG", locale, 1);
  {
    PosixConsole console(writer, -1);
    console.Print("Caf\xc3\xa9 \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\n");
    console.Flush();
  }
  std::string received;
  pollfd ready{reader, POLLIN, 0};
  // Everything was written before Flush returned: wait only for what is already there.
  while (received.find('\n') == std::string::npos && poll(&ready, 1, 5000) == 1) {
    char bytes[64];
    const ssize_t count = read(reader, bytes, sizeof bytes);
    if (count <= 0) break;
    received.append(bytes, static_cast<std::size_t>(count));
  }
  close(writer);
  close(reader);
  return received;
}

TEST(PosixConsole, ATerminalGetsTheLocalesCharacterSetAndAPipeUtf8) {
  std::optional<std::string> saved[3];
  const char* names[3] = {"LC_ALL", "LC_CTYPE", "LANG"};
  for (int i = 0; i < 3; ++i) {
    if (const char* value = getenv(names[i])) saved[i] = value;
  }
  const std::string utf8 = "Caf\xc3\xa9 \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\n";
  const struct {
    const char* locale;
    bool terminal;
    std::string expected;
  } cases[] = {
      {"C", true, "Caf? ???\n"},
      {"fr_FR.ISO-8859-1", true, "Caf\xe9 ???\n"},
      {"en_US.IBM437", true, "Caf\x82 \xc9\xcd\xbb\n"},
      {"C.UTF-8", true, utf8},
      {"C", false, utf8},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Written(c.locale, c.terminal), c.expected) << c.locale << (c.terminal ? " on a terminal" : " on a pipe");
  }
  for (int i = 0; i < 3; ++i) {
    if (saved[i]) {
      setenv(names[i], saved[i]->c_str(), 1);
    } else {
      unsetenv(names[i]);
    }
  }
}

// The code set the C library reports for a locale, or "" when it has no such locale.
std::string LibraryCodeSet(const char* locale) {
  const bool found = std::setlocale(LC_CTYPE, locale) != nullptr;
  const std::string set = found ? nl_langinfo(CODESET) : "";
  std::setlocale(LC_CTYPE, "C");
  return set;
}

// What the console writes of "Café ╔═╗" for a locale of that code set.
std::string ExpectedFor(const std::string& codeSet) {
  if (codeSet == "UTF-8") return "Caf\xc3\xa9 \xe2\x95\x94\xe2\x95\x90\xe2\x95\x97\n";
  if (codeSet == "ISO-8859-1") return "Caf\xe9 ???\n";
  return "Caf? ???\n";
}

// glibc's en_US is Latin-1 and its name gives no code set: the console asks the C library and
// writes the set it reports (musl reports UTF-8 for every locale but C). The locale is made
// here with localedef (about a third of a second) and found by LOCPATH.
TEST(PosixConsole, ALocaleWhoseNameGivesNoCodeSetGetsTheSetTheLibraryReports) {
  char folder[] = "/tmp/zymbles-locale-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string made = std::string(folder) + "/en_US";
  const std::string command = "localedef -i en_US -f ISO-8859-1 '" + made + "' > /dev/null 2>&1";
  const bool available = std::system(command.c_str()) == 0;
  const char* savedPath = getenv("LOCPATH");
  const std::optional<std::string> oldPath = savedPath ? std::optional<std::string>(savedPath) : std::nullopt;
  const char* savedLang = getenv("LANG");
  const std::optional<std::string> oldLang = savedLang ? std::optional<std::string>(savedLang) : std::nullopt;
  // A locale the library does not have stays ASCII (where the library has every locale, as
  // musl does, it is the set the library reports). Tried first: glibc keeps a locale it has
  // loaded once.
  setenv("LOCPATH", (std::string(folder) + "/none").c_str(), 1);
  const std::string notFoundSet = LibraryCodeSet("en_US");
  EXPECT_EQ(Written("en_US", true), ExpectedFor(notFoundSet));
  if (available) {
    setenv("LOCPATH", folder, 1);
    const std::string madeSet = LibraryCodeSet("en_US");
    EXPECT_EQ(Written("en_US", true), ExpectedFor(madeSet));
  }
  std::setlocale(LC_CTYPE, "C");
  if (oldPath) {
    setenv("LOCPATH", oldPath->c_str(), 1);
  } else {
    unsetenv("LOCPATH");
  }
  if (oldLang) {
    setenv("LANG", oldLang->c_str(), 1);
  } else {
    unsetenv("LANG");
  }
  std::system(("rm -rf '" + std::string(folder) + "'").c_str());
  if (!available) GTEST_SKIP() << "localedef could not make a Latin-1 en_US: only the locale not found was tried";
}

}  // namespace
}  // namespace zymbles
