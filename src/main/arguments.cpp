// The command line's words sorted into switches, the catalogue's path and the words refused.
#include "main/arguments.h"

#include "errors/run_error.h"
#include "main/program.h"
#include "services/text.h"

namespace zymbles {
namespace {

bool AsksForInformation(std::string_view word) {
  return word == "-h" || word == "--help" || word == "-V" || word == "--version" || word == "/?";
}

// "/P" with nothing after it, alone or at the end of switches written together ("/s/p").
bool EndsInBarePause(std::string_view word) {
  return word.size() >= 2 && word[word.size() - 2] == '/' && AsciiUpper(word.back()) == 'P';
}

bool IsDigit(std::string_view word) { return word.size() == 1 && word[0] >= '0' && word[0] <= '9'; }

// A switch made longer, "/SETUP" or "/Pause": read for its switch as the command tail always was.
bool StartsAsSwitch(std::string_view word) {
  return word.size() > 2 && word[0] == '/' && (AsciiUpper(word[1]) == 'S' || AsciiUpper(word[1]) == 'P');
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
    if (word == "/?") return refuse(Quoted(word) + " stands alone on the command line; see \"zymbles --help\"");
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
    // "/P 5" waits as "/P " does, a second: the digit was meant for the pause.
    if (IsDigit(word) && !switches.empty() && EndsInBarePause(switches.back())) {
      return refuse(Quoted(word) + ": the pause's digit goes right after the switch, as in /P" + word +
                    "; see \"zymbles --help\"");
    }
    if (word.empty()) continue;
    PathKind kind = PathKind::kOther;
    try {
      kind = fileSystem.KindOf(word);
    } catch (const RunError& error) {
      if (LooksLikePath(word)) return refuse(word + ": " + ReasonOf(error));
      if (StartsAsSwitch(word)) {
        switches.push_back(word);
        continue;
      }
      // A mistyped word must not run the catalogue and use up its entry.
      if (word[0] == '/') return refuse("unknown switch " + Quoted(word) + "; see \"zymbles --help\"");
      return refuse(Quoted(word) + " is no switch, file or folder; see \"zymbles --help\"");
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
