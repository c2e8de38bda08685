// The usage and the version line of zymbles, shown without opening the catalogue.
#include "main/information.h"

#include "errors/error_trap.h"
#include "errors/run_error.h"

#include "zymbles_version.h"

namespace zymbles {
namespace {

constexpr std::string_view kUsage =
    "usage: zymbles [/S] [/P[d]]\n"
    "       zymbles --help | --version\n"
    "\n"
    "Shows the current entry of the catalogue zymble.dat in the current folder\n"
    "(its name in any case, such as ZYMBLE.DAT) and moves on to the next entry\n"
    "for the following run.\n"
    "\n"
    "  /S    the setup menu: 1, 2, 3 pick the method, A and Z move through the\n"
    "        entries, 4 saves, 5 leaves without saving\n"
    "  /P    keep the output for 2 seconds or until a key is pressed\n"
    "  /Pd   the same, up to d + 1 seconds (d is a digit)\n"
    "\n"
    "The switches may be written in either case and given together.\n"
    "Make a catalogue with zymbledat(1); see zymbles(1) for the rest.\n";

constexpr std::string_view kVersion = "zymbles " ZYMBLES_VERSION "\n";

}  // namespace

std::string_view InformationFor(int argc, const char* const* argv) {
  if (argc != 2) return {};
  const std::string_view argument = argv[1];
  if (argument == "--help") return kUsage;
  if (argument == "--version") return kVersion;
  return {};
}

int ShowInformation(std::string_view text, Console& console) {
  try {
    console.Print(text);
    console.Flush();
  } catch (const RunError& error) {
    // Told as any display that cannot be written is, a full disk included.
    TrapMessage message;
    message.Append("zymbles: cannot write to standard output: ");
    const ErrorKind* kind = FindErrorKind(error.Number());
    message.Append(error.Reason() != nullptr ? error.Reason() : kind != nullptr ? kind->name : "error");
    message.Append("\n");
    console.Message(message.Text());
    return kFailureStatus;
  }
  return 0;
}

}  // namespace zymbles
