// Reading zymbles' command line: the DOS switches, the catalogue named by a path, and the words refused.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_place.h"
#include "errors/run_outcome.h"
#include "services/file_system.h"

namespace zymbles {

struct Arguments {
  std::string commandTail;  // the switch words only, as CommandTail makes them
  CatalogueName catalogue;  // the current folder's unless a path names another
  std::string refusal;  // when not empty, the one line that tells why the command line is refused
};

// A word made only of the switches "/S", "/P" and "/P" with the one character after it, in
// either case, with or without blanks between: "/S", "/p5", "/s/p0", "/s /p". Such a word is
// always switches, never a path.
bool IsSwitchWord(std::string_view word);
// A word that is a path when it names nothing: a "/" after its first character, a "\", a "."
// anywhere, or a "~" at its start ("../x", "x/y", "/var/pics", "~/y", "notes.dat").
bool LooksLikePath(std::string_view word);

// Sorts the words (argv without the program's name): options (a leading "-") and "/?" among
// other words are refused; switch words go to the command tail; a digit alone after a bare
// "/P" is refused, telling that it goes right after the switch; a word that names an existing
// file or folder is the catalogue or where to find it; a word that looks like a path but names
// nothing is refused with the system's reason; a word that begins as a switch ("/SETUP") goes
// to the command tail; any other word is refused, so that a mistyped one moves nothing.
// An empty word is left out.
Arguments ReadArguments(const std::vector<std::string>& words, FileSystem& fileSystem);

}  // namespace zymbles
