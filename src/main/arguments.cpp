// The command line's words sorted into switches, the catalogue's path and the words refused.
#include "main/arguments.h"

#include "errors/run_error.h"
#include "main/program.h"
#include "services/text.h"

namespace zymbles {
namespace {

bool AsksForInformation(std::string_view word) {
  return word == "-h" || word == "--help" || word == "-V" || word == "--version";
}

std::string Quoted(std::string_view word) { return "\"" + std::string(word) + "\""; }

std::string ReasonOf(const RunError& error) {
  TrapMessage reason;
  AppendErrorText(reason, error);
  return std::string(reason.Text());
}

}  // namespace

bool IsSwitchWord(std::string_view word) {
  std::size_t at = 0;
  bool any = false;
  while (at < word.size()) {
    // One argument may hold several words, as the command tail joins them with blanks.
    if (word[at] == ' ') {
      ++at;
      continue;
    }
    any = true;
    if (word[at] != '/' || at + 1 >= word.size()) return false;
    const char letter = AsciiUpper(word[at + 1]);
    at += 2;
    if (letter == 'P') {
      // The pause's one character, which may be anything but the next switch's "/".
      if (at < word.size() && word[at] != '/' && word[at] != ' ') ++at;
    } else if (letter != 'S') {
      return false;
    }
  }
  return any;
}

bool LooksLikePath(std::string_view word) {
  return word.find('/', 1) != std::string_view::npos || word.find('\\') != std::string_view::npos ||
         word.find('.') != std::string_view::npos || (!word.empty() && word[0] == '~');
}

Arguments ReadArguments(const std::vector<std::string>& words, FileSystem& fileSystem) {
  Arguments arguments;
  const auto refuse = [&](const std::string& line) {
    arguments.refusal = "zymbles: " + line + "\n";
    return arguments;
  };
  // Options first, so that a mistyped one is told before any name is looked at.
  for (const std::string& word : words) {
    if (word.empty() || word[0] != '-') continue;
    if (AsksForInformation(word)) return refuse(Quoted(word) + " stands alone on the command line; see \"zymbles --help\"");
    return refuse("unknown option " + Quoted(word) + "; see \"zymbles --help\"");
  }
  std::vector<std::string> switches;
  std::string named;
  for (const std::string& word : words) {
    if (IsSwitchWord(word)) {
      switches.push_back(word);
      continue;
    }
    PathKind kind = PathKind::kOther;
    try {
      kind = fileSystem.KindOf(word);
    } catch (const RunError& error) {
      if (LooksLikePath(word)) return refuse(word + ": " + ReasonOf(error));
      // Not a path by its form, and nothing of that name: a word of the command tail.
      switches.push_back(word);
      continue;
    }
    // A device (CON, NUL) is no catalogue, whatever its folder or extension.
    if (kind == PathKind::kDevice) return refuse(word + ": " + kDeviceRefusal);
    if (!named.empty()) {
      return refuse(Quoted(named) + " and " + Quoted(word) + ": one catalogue at most; see \"zymbles --help\"");
    }
    named = word;
    // Anything but a folder is opened as the catalogue, which tells what is wrong with it.
    arguments.catalogue = CatalogueName{word, kind == PathKind::kFolder ? PathKind::kFolder : PathKind::kFile};
  }
  arguments.commandTail = CommandTail(switches);
  return arguments;
}

}  // namespace zymbles
