// The services of a Windows console program, made once by a program's main.
#pragma once

#include <optional>
#include <streambuf>
#include <string_view>

#include "services/menu_terminal.h"
#include "services/services.h"
#include "windows/console_events.h"
#include "windows/console_stream.h"
#include "windows/windows_clock.h"
#include "windows/windows_console.h"
#include "windows/windows_file_system.h"
#include "windows/windows_keyboard.h"

namespace zymbles {

// Made first: the standard streams carry bytes as they are (a line feed stays one byte, as on
// POSIX), the console's output code page is UTF-8 while the program runs, std::cout and
// std::cerr write to a console as the console service does (whole characters, as UTF-16),
// and every way out, Ctrl-C included, gives the console back its modes.
class SystemStreams {
 public:
  SystemStreams();
  ~SystemStreams();
  SystemStreams(const SystemStreams&) = delete;
  SystemStreams& operator=(const SystemStreams&) = delete;

 private:
  std::optional<ConsoleStreamBuffer> output_;
  std::optional<ConsoleStreamBuffer> errors_;
  std::streambuf* previousOutput_ = nullptr;
  std::streambuf* previousErrors_ = nullptr;
};

class SystemServices {
 public:
  SystemServices() = default;
  SystemServices(const SystemServices&) = delete;
  SystemServices& operator=(const SystemServices&) = delete;

  // Gives the keyboard back; false, once said on standard error, when a console's mode could
  // not be given back.
  bool RestoreTerminal();

  SystemStreams streams;
  // The process's one watch of its control events, handed to the keyboard that waits on them.
  SignalWatch signals;
  WindowsFileSystem files;
  WindowsConsole console;
  WindowsKeyboard keyboard{signals};
  WindowsClock clock;
  Services services{files, console, keyboard, clock};
};

// Writes a line to standard error, without allocating; a failure is not reported.
void WriteToStandardError(std::string_view text);
// Ends the program as a signal would: the console's modes back, exit status 128 + the signal
// (130 for Ctrl-C), the status a POSIX shell shows for a program a signal ended.
[[noreturn]] void EndAsSignalled(int signalNumber);
// What standard output is for the menu: no console (a file or a pipe), or a console that
// reads the cursor sequences: its virtual-terminal processing can be turned on, reads back as
// on, and a cursor move to where the cursor is leaves it there (a console that shows the
// sequence as text moves it on).
MenuTerminal MenuTerminalKind();

}  // namespace zymbles
