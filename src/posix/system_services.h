// The services of a POSIX system, made once by a program's main.
#pragma once

#include <optional>

#include "posix/posix_clock.h"
#include "posix/posix_console.h"
#include "posix/posix_file_system.h"
#include "posix/posix_keyboard.h"
#include "posix/signal_watch.h"
#include "services/menu_terminal.h"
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

  // Gives the terminal and the signals back as they were. When the terminal's settings cannot
  // be put back, says so on standard error (naming "stty sane") and returns false.
  bool RestoreTerminal();

  // The process's one watch of its signals, handed to the keyboard that waits on them.
  SignalWatch signals;
  PosixFileSystem files;
  PosixConsole console;
  PosixKeyboard keyboard{signals, 0};
  PosixClock clock;
  Services services{files, console, keyboard, clock};
};

// What standard output is for the menu, which draws by moving the cursor: output that is no
// terminal, or a terminal that cannot move it (TERM unset, empty or "dumb"), would show its
// sequences as text.
MenuTerminal MenuTerminalKind();
// Writes a line to standard error, without allocating; a failure is not reported.
void WriteToStandardError(std::string_view text);
// Ends the program by the signal, at its default action, so that the parent sees it ended by
// that signal (a shell script then stops, as for any program Ctrl-C ends). Call it after
// everything is given back. Exits with 128 + the signal instead when the signal is ignored
// (as nohup leaves SIGHUP; a terminal's EIO counts as its hang-up) or does not end it.
[[noreturn]] void EndAsSignalled(int signalNumber);

}  // namespace zymbles
