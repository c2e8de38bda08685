// zymbles: prints the current catalogue entry and moves the saved position on, or runs the setup menu.
#include <string>
#include <vector>

#include "errors/error_trap.h"
#include "main/information.h"
#include "main/program.h"
#include "services/console.h"
#ifdef _WIN32
#include "windows/system_services.h"
#else
#include "posix/system_services.h"
#endif

namespace {

// The menu fills an 80 x 25 screen; on a smaller terminal it would be drawn out of place.
bool MenuFitsTheTerminal() {
  const auto size = zymbles::DisplaySize();
  if (!size || (size->columns >= zymbles::kScreenColumns && size->rows >= zymbles::kScreenRows)) return true;
  const std::string message = "zymbles: the setup menu needs a terminal of at least 80 x 25 (this one is " +
                              std::to_string(size->columns) + " x " + std::to_string(size->rows) + ")\n";
  zymbles::WriteToStandardError(message);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : argc), argv + argc);
  // "--help" or "--version" alone answers on standard output and never opens the catalogue.
  if (const std::string_view information = zymbles::InformationFor(arguments); !information.empty()) {
    zymbles::SystemServices system;
    return zymbles::ShowInformation(information, system.console);
  }
  const std::string commandTail = zymbles::CommandTail(arguments);
  if (zymbles::WantsSetupMenu(commandTail) && !MenuFitsTheTerminal()) return zymbles::kFailureStatus;
  zymbles::SystemServices system;
  const int status = zymbles::Main(commandTail, system.services);
  system.keyboard.Restore();
  return status;
}
