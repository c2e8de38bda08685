// zymbles: prints the current catalogue entry and moves the saved position on, or runs the setup menu.
#include <string>

#include "errors/run_outcome.h"
#include "main/information.h"
#include "main/program.h"
#include "screens/setup_menu.h"
#include "services/console.h"
#ifdef _WIN32
#include "windows/system_services.h"
#else
#include "posix/system_services.h"
#endif

namespace {

// The menu fills an 80 x 25 screen (80 x 24 drawn one row higher); on a smaller terminal it
// would be drawn out of place.
bool MenuFitsTheTerminal() {
  const auto size = zymbles::DisplaySize();
  if (!size || zymbles::MenuFits(*size)) return true;
  const std::string message = "zymbles: the setup menu needs a terminal of at least 80 x 24 (this one is " +
                              std::to_string(size->columns) + " x " + std::to_string(size->rows) + ")\n";
  zymbles::WriteToStandardError(message);
  return false;
}

bool MenuMayOpen() { return zymbles::MenuCanMoveTheCursor() && MenuFitsTheTerminal(); }

}  // namespace

int main(int argc, char** argv) {
  zymbles::SystemServices system;
  // "--help" or "--version" alone answers on standard output and never opens the catalogue.
  if (const std::string_view information = zymbles::InformationFor(argc, argv); !information.empty()) {
    return zymbles::ShowInformation(information, system.console);
  }
  // The command tail is made inside Main, where running out of memory is caught.
  const zymbles::RunOutcome outcome = zymbles::Main(argc, argv, system.services, MenuMayOpen);
  const bool restored = system.RestoreTerminal();
  // Ended by a signal: so the parent is told, once the terminal is given back.
  if (outcome.EndedBySignal()) zymbles::EndAsSignalled(outcome.signal);
  return restored ? outcome.status : zymbles::kFailureStatus;
}
