// zymbles: prints the current catalogue entry and moves the saved position on, or runs the setup menu.
#include <string>
#include <vector>

#include "main/program.h"
#include "services/posix_clock.h"
#include "services/posix_console.h"
#include "services/posix_file_system.h"
#include "services/posix_keyboard.h"

int main(int argc, char** argv) {
  const std::vector<std::string> arguments(argv + (argc > 0 ? 1 : argc), argv + argc);
  zymbles::PosixFileSystem files;
  zymbles::PosixConsole console;
  zymbles::PosixKeyboard keyboard;
  zymbles::PosixClock clock;
  zymbles::Services services{files, console, keyboard, clock};
  return zymbles::Main(zymbles::CommandTail(arguments), services);
}
