// zymbles: prints the current catalogue entry and moves the saved position on, or runs the setup menu.
#include "errors/run_outcome.h"
#include "main/information.h"
#include "main/program.h"
#include "services/menu_terminal.h"
#ifdef _WIN32
#include "windows/system_services.h"
#else
#include "posix/system_services.h"
#endif

namespace {

// Refused before the catalogue is opened, so that nothing is drawn or waited for. A terminal
// too small for the menu is no refusal: the menu asks for a larger one and waits.
bool MenuMayOpen() {
  const std::string_view refusal = zymbles::MenuRefusal(zymbles::MenuTerminalKind());
  if (refusal.empty()) return true;
  zymbles::WriteToStandardError(refusal);
  return false;
}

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
