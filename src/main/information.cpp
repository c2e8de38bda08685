// The usage and the version line of zymbles, shown without opening the catalogue.
#include "main/information.h"

#include "errors/error_trap.h"
#include "errors/run_error.h"

#include "zymbles_version.h"

namespace zymbles {
namespace {

// The pause times here follow from PauseIfRequested: a "/P" that ends the tail counts as digit 1,
// and its loop runs from 0 through the digit, so "/P" sleeps at most 2 times and "/P5" at most 6.
// Status 2 is kUsageStatus. A change to either must be made here too.
constexpr std::string_view kUsage =
    "usage: zymbles [/S] [/P[d]] [CATALOGUE | FOLDER]\n"
    "       zymbles -h | --help | /? | -V | --version\n"
    "\n"
    "Shows the current entry of the catalogue zymble.dat in the current folder\n"
    "(its name in any case, such as ZYMBLE.DAT) and moves on to the next entry\n"
    "for the following run. A CATALOGUE file named is used instead, and in a\n"
    "FOLDER named its zymble.dat, found as in the current folder.\n"
    "\n"
    "  /S    the setup menu: 1, 2, 3 pick the method, A and Z move through the\n"
    "        entries, 4 saves, 5 leaves without saving\n"
    "  /P    keep the output for 2 seconds or until a key is pressed\n"
    "  /Pd   the same, up to d + 1 seconds (d is a digit)\n"
    "  -h, --help, /?   show this text\n"
    "  -V, --version    show the version\n"
    "\n"
    "The switches may be written in either case and given together (/s/p5);\n"
    "the digit of /Pd comes right after the P (/P5, not /P 5). A word made\n"
    "of /S, /P and /Pd alone is switches; any other word that names a file\n"
    "or folder is the catalogue or its folder. A word that names nothing is\n"
    "refused as a path when it holds a \"/\" after its first character, a\n"
    "\"\\\" or a \".\", or begins with \"~\" (/var/pics, ../x); a longer word\n"
    "that begins with /S or /P is read for that switch (/SETUP is /S); any\n"
    "other word is refused, as is a word beginning with \"-\". A refused\n"
    "command line ends with status 2 and reads nothing.\n"
    "Make a catalogue with zymbledat(1); see zymbles(1) for the rest.\n";

// ZYMBLES_VERSION has to expand to a string literal, since the compiler joins it with its two
// neighbours.
constexpr std::string_view kVersion = "zymbles " ZYMBLES_VERSION "\n";

}  // namespace

// The view returned points into a constant, so it stays valid for the whole run; main takes an
// empty one as the sign to go on to Main.
std::string_view InformationFor(int argc, const char* const* argv) {
  // argc counts the program's name too, so 2 means exactly one argument. "zymbles --help /S" has 3
  // and goes on to ReadArguments, which refuses it.
  if (argc != 2) return {};
  const std::string_view argument = argv[1];
  if (argument == "--help" || argument == "-h" || argument == "/?") return kUsage;
  if (argument == "--version" || argument == "-V") return kVersion;
  return {};
}

// Called by main outside the trap in Main, so a RunError has to be turned into its message and
// status here.
int ShowInformation(std::string_view text, Console& console) {
  try {
    console.Print(text);
    // Flushed inside the try, so that a failure raised only at this point still gives the message
    // and status 1.
    console.Flush();
  } catch (const RunError& error) {
    // Told as any display that cannot be written is, a full disk included.
    console.Message(StreamFailureMessage(FailedStream::kStandardOutput, error).Text());
    return kFailureStatus;
  }
  return 0;
}

}  // namespace zymbles
