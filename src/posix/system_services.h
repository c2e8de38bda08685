// The services of a POSIX system, made once by a program's main.
#pragma once

#include <optional>

#include "posix/posix_clock.h"
#include "posix/posix_console.h"
#include "posix/posix_file_system.h"
#include "posix/posix_keyboard.h"
#include "services/services.h"

namespace zymbles {

class SystemServices {
 public:
  SystemServices() {
    // Ctrl-Z hands the shell the whole terminal back; the menu sets its rows again when redrawn.
    keyboard.SetSuspendHook([this] { console.Release(); });
  }
  SystemServices(const SystemServices&) = delete;
  SystemServices& operator=(const SystemServices&) = delete;

  PosixFileSystem files;
  PosixConsole console;
  PosixKeyboard keyboard;
  PosixClock clock;
  Services services{files, console, keyboard, clock};
};

// The size of the terminal that standard output is, or nothing when it is none.
std::optional<ScreenSize> DisplaySize();
// Writes a line to standard error, without allocating; a failure is not reported.
void WriteToStandardError(std::string_view text);

}  // namespace zymbles
