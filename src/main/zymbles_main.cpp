// zymbles: prints the current catalogue entry and moves the saved position on, or runs the setup menu.
#include <string>
#include <vector>

#include "errors/error_trap.h"
#include "main/program.h"
#include "services/console.h"
#include "services/posix_clock.h"
#include "services/posix_console.h"
#include "services/posix_file_system.h"
#include "services/posix_keyboard.h"
#include "services/terminal_mode.h"

namespace {

// The menu fills an 80 x 25 screen; on a smaller terminal it would be drawn out of place.
bool MenuFitsTheTerminal() {
  const auto size = zymbles::SizeOfTerminal(1);
  if (!size || (size->columns >= zymbles::kScreenColumns && size->rows >= zymbles::kScreenRows)) return true;
  const std::string message = "zymbles: the setup menu needs a terminal of at least 80 x 25 (this one is " +
                              std::to_string(size->columns) + " x " + std::to_string(size->rows) + ")\n";
  zymbles::WriteAll(2, message);
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : argc), argv + argc);
  const std::string commandTail = zymbles::CommandTail(arguments);
  if (zymbles::WantsSetupMenu(commandTail) && !MenuFitsTheTerminal()) return zymbles::kFailureStatus;
  zymbles::PosixFileSystem files;
  zymbles::PosixConsole console;
  zymbles::PosixKeyboard keyboard;
  // Ctrl-Z hands the shell the whole terminal back; the menu sets its rows again when redrawn.
  keyboard.SetSuspendHook([&console] { console.Release(); });
  zymbles::PosixClock clock;
  zymbles::Services services{files, console, keyboard, clock};
  const int status = zymbles::Main(commandTail, services);
  keyboard.Restore();
  return status;
}
