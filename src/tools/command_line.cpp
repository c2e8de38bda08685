// Reading the command line and running the command it names.
#include "tools/command_line.h"

#include <charconv>
#include <new>
#include <optional>
#include <sstream>
#include <stdexcept>

#include "errors/error_trap.h"
#include "errors/run_error.h"
#include "tools/tool_commands.h"
#include "tools/tool_failure.h"
#include "tools/tool_files.h"

#include "zymbles_version.h"

namespace zymbles {

// Turns the words of a command line into one command with its options, runs it and gives back an
// exit status. Help and version are looked for first; then CommandFirst brings the command to the
// front, ParseArguments checks the remaining words against it, and the command's own Run function
// does the work. Faults travel up as exceptions and become messages on err. The console form of
// RunZymbledat wraps the stream form and holds the output in memory until the command has ended.
const char* const kToolUsage =
    "usage: zymbledat build [-o FILE] [--entry N] [--method METHOD] [--fit] SOURCE\n"
    "       zymbledat list [FILE]\n"
    "       zymbledat state [FILE] [--entry N] [--method METHOD]\n"
    "       zymbledat check [FILE]\n"
    "       zymbledat -h | --help | -V | --version\n"
    "\n"
    "  build   make a catalogue from SOURCE (\"-\" reads standard input): one entry\n"
    "          a line, the stem (at most 13 characters), a TAB, the description\n"
    "          (at most 71); empty lines, lines of blanks and TABs only and lines\n"
    "          that begin with \"#\" are skipped. The source must be UTF-8.\n"
    "          --fit cuts what is too long and puts look-alikes in the place of\n"
    "          characters outside code page 437 (a dash for a long dash, EUR for\n"
    "          the euro sign, Latin letters for Greek and Cyrillic ones, else\n"
    "          \"?\"), warning of each change.\n"
    "          FILE (-o) defaults to the catalogue in this folder, else zymble.dat;\n"
    "          its current entry and method are kept when they still fit.\n"
    "  list    print the entries in the source form (FILE \"-\": standard input)\n"
    "  state   print the number of entries, the current entry and the method;\n"
    "          --entry and --method change them (FILE \"-\": standard input,\n"
    "          only read)\n"
    "  check   report everything that would make zymbles stop with a message,\n"
    "          a file it could not save to included (FILE \"-\": standard input)\n"
    "\n"
    "  METHOD is incrementing, decrementing or random, in any case, or the start\n"
    "  of one (--method rand). FILE defaults to the zymble.dat of this folder\n"
    "  (its name in any case); a FOLDER in its place is searched the same way.\n"
    "  Switches may stand before or after the command and the file names, as\n"
    "  --entry N or --entry=N; \"--\" ends them. See zymbledat(1).\n";

namespace {

enum class Command { kBuild, kList, kState, kCheck };

// Kept apart from the failures of a running command, because it alone leads to the hint about
// --help and to kUsageFailed.
class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

long EntryArgument(const std::string& text) {
  long value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, failure] = std::from_chars(text.data(), end, value);
  // from_chars skips no blanks and stops at the first character that does not belong to the
  // number: "12x" leaves stop at the x and is refused, as is a number too large for long. "-3"
  // passes, since the range of entries is not tested here.
  if (text.empty() || failure != std::errc() || stop != end) throw UsageError("--entry wants a whole number, not \"" + text + "\"");
  return value;
}

int MethodArgument(const std::string& text) {
  const auto method = MethodForName(text);
  if (!method) {
    throw UsageError("--method wants incrementing, decrementing or random (or the start of one), not \"" + text + "\"");
  }
  return *method;
}

struct ParsedLine {
  Command command = Command::kList;
  ToolOptions options;
};

// CommandFirst and the search for --help both use this to step over a switch's value, so a new
// switch with a value has to be added here too. The joined forms, such as "--entry=5", do not
// match, and rightly: no separate word follows them.
bool TakesAValue(const std::string& argument) {
  return argument == "-o" || argument == "--output" || argument == "--entry" || argument == "--method";
}

// The command first, the switches that stood before it after it, in their order: the first
// word that is neither a switch nor a switch's value is the command.
std::vector<std::string> CommandFirst(const std::vector<std::string>& arguments) {
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") {
      if (i + 1 == arguments.size()) break;
      // The word after "--" is the command even when it begins with a dash. The "--" itself moves
      // behind the command and still ends the switches there: "-- list -x" becomes "list -- -x",
      // where -x is a file name.
      ++i;
    } else if (argument.size() > 1 && argument[0] == '-') {
      // Without this step the 5 of "--entry 5 state F" would be taken for the command; with it the
      // order becomes "state --entry 5 F".
      if (TakesAValue(argument)) ++i;
      continue;
    }
    std::vector<std::string> ordered{arguments[i]};
    ordered.insert(ordered.end(), arguments.begin(), arguments.begin() + static_cast<std::ptrdiff_t>(i));
    ordered.insert(ordered.end(), arguments.begin() + static_cast<std::ptrdiff_t>(i) + 1, arguments.end());
    return ordered;
  }
  if (!arguments.empty()) throw UsageError("no command given (build, list, state or check)");
  // Reached only with an empty line, which ParseArguments refuses before it looks at arguments[0].
  return arguments;
}

ParsedLine ParseArguments(const std::vector<std::string>& given) {
  const std::vector<std::string> arguments = CommandFirst(given);
  static const struct {
    std::string_view name;
    Command command;
  } kCommands[] = {{"build", Command::kBuild}, {"list", Command::kList}, {"state", Command::kState}, {"check", Command::kCheck}};
  if (arguments.empty()) throw UsageError("no command given");
  ParsedLine parsed;
  bool known = false;
  for (const auto& [name, command] : kCommands) {
    if (arguments[0] == name) {
      parsed.command = command;
      known = true;
    }
  }
  if (!known) throw UsageError("unknown command \"" + arguments[0] + "\"");

  // The switches allowed depend on the command, which is why it has to be known before the loop
  // below.
  const bool takesState = parsed.command == Command::kBuild || parsed.command == Command::kState;
  std::vector<std::string> positional;
  bool optionsEnded = false;
  for (std::size_t i = 1; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    // A lone "-" counts as a file name, not a switch, and so does an empty word; after "--"
    // everything does.
    if (optionsEnded || argument == "-" || argument.empty() || argument[0] != '-') {
      positional.push_back(argument);
      continue;
    }
    if (argument == "--") {
      optionsEnded = true;
      continue;
    }
    // "--entry N" or "--entry=N"; "-o FILE", "-oFILE" or "--output=FILE".
    std::string name = argument;
    std::optional<std::string> value;
    // The first equals sign divides name from value, so "--output=a=b" gives the value "a=b". A
    // value that is present but empty, as in "--entry=", stays different from none and does not
    // take the next word.
    if (const std::size_t equals = argument.find('='); argument.starts_with("--") && equals != std::string::npos) {
      name = argument.substr(0, equals);
      value = argument.substr(equals + 1);
    } else if (argument.starts_with("-o") && argument.size() > 2) {
      name = "-o";
      value = argument.substr(2);
    }
    if (parsed.command == Command::kBuild && name == "--fit") {
      if (value) throw UsageError("--fit takes no value");
      parsed.options.fit = true;
      continue;
    }
    const bool output = parsed.command == Command::kBuild && (name == "-o" || name == "--output");
    // Tested before a value is fetched, so a switch foreign to the command is named as such
    // instead of being told that it wants a value.
    if (!output && !(takesState && (name == "--entry" || name == "--method"))) {
      throw UsageError("\"" + name + "\" is not a switch of " + arguments[0]);
    }
    if (!value) {
      if (i + 1 == arguments.size()) throw UsageError(name + " wants a value");
      // The next word is taken whatever it looks like, so "--entry -3" passes -3 on. The increment
      // also keeps the loop from reading that word again as a switch or file name. A switch given
      // twice keeps its last value.
      value = arguments[++i];
    }
    if (output) {
      if (value->empty()) throw UsageError(name + " wants a file name");
      parsed.options.file = *value;
    } else if (name == "--entry") {
      parsed.options.entry = EntryArgument(*value);
    } else {
      parsed.options.method = MethodArgument(*value);
    }
  }

  if (parsed.command == Command::kBuild) {
    if (positional.size() != 1) throw UsageError("build wants one SOURCE file");
    parsed.options.source = positional[0];
  } else {
    if (positional.size() > 1) throw UsageError(arguments[0] + " wants at most one FILE");
    // The same option field holds the output file for build and the file to work on for the other
    // commands.
    if (positional.size() == 1) parsed.options.file = positional[0];
    // Changing the state means writing to a file, and standard input offers none to write to.
    if (parsed.command == Command::kState && parsed.options.file == "-" && (parsed.options.entry || parsed.options.method)) {
      throw UsageError("state - only reads standard input: --entry and --method need a FILE");
    }
  }
  return parsed;
}

}  // namespace

int RunZymbledat(const std::vector<std::string>& arguments, FileSystem& fileSystem, std::ostream& out,
                 std::ostream& err) {
  // --help and --version win over everything else on the line, wherever they stand as a
  // switch: not after "--", nor as the value of a switch ("-o --help" names a file).
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument == "--") break;
    if (argument == "--help" || argument == "-h") {
      out << kToolUsage;
      return 0;
    }
    if (argument == "--version" || argument == "-V") {
      out << "zymbledat " ZYMBLES_VERSION "\n";
      return 0;
    }
    if (TakesAValue(argument)) ++i;
  }
  ParsedLine parsed;
  try {
    // Parsing has a try of its own, before any command runs, so a wrong line ends here with no
    // file work begun.
    parsed = ParseArguments(arguments);
  } catch (const UsageError& error) {
    err << "zymbledat: " << error.what() << "\nTry 'zymbledat --help'.\n";
    return kUsageFailed;
  } catch (const std::bad_alloc&) {
    err << "zymbledat: out of memory\n";
    return kToolFailed;
  }
  try {
    switch (parsed.command) {
      case Command::kBuild: return RunBuild(parsed.options, fileSystem, err);
      case Command::kList: return RunList(parsed.options, fileSystem, out, err);
      case Command::kState: return RunState(parsed.options, fileSystem, out, err);
      case Command::kCheck: return RunCheck(parsed.options, fileSystem, out);
    }
  } catch (const ToolFailure& failure) {
    err << "zymbledat: " << failure.what() << '\n';
    // A ToolFailure brings its own status, while the two handlers below fall through to
    // kToolFailed at the end.
    return failure.Status();
  } catch (const RunError& error) {
    err << "zymbledat: " << FileErrorText(error) << '\n';
  } catch (const std::bad_alloc&) {
    err << "zymbledat: out of memory\n";
  }
  return kToolFailed;
}

int RunZymbledat(const std::vector<std::string>& arguments, FileSystem& fileSystem, Console& console,
                 std::ostream& err) {
  try {
    std::ostringstream out;
    // The stream would keep a failed allocation to itself and lose the text that did not fit;
    // raised, it ends the command with the memory message, and no part of the text is written.
    out.exceptions(std::ios::badbit);
    const int status = RunZymbledat(arguments, fileSystem, out, err);
    // The inner call may already have caught the raised error and told it on err. The stream stays
    // bad, which is how this level learns that the text is incomplete and must not be printed.
    if (out.bad()) return kToolFailed;
    // Printed whatever the status is, so a command that ends with a failing status still has its
    // text shown.
    console.Print(out.str());
    // Flushed before the return and inside the try, so a RunError raised here still changes the
    // status.
    console.Flush();
    return status;
  } catch (const RunError& error) {
    // As zymbles tells it; a reader that went away (no reason) is told by nothing.
    if (error.Reason() != nullptr) err << StreamFailureMessage(FailedStream::kStandardOutput, error, "zymbledat").Text();
  } catch (const std::bad_alloc&) {
    // Covers memory that runs out beyond the inner handlers, such as while the help text is
    // written or out.str() makes its copy.
    err << "zymbledat: out of memory\n";
  }
  return kToolFailed;
}

}  // namespace zymbles
