// The services of a Windows console program, made once by a program's main.
#pragma once

#include <optional>
#include <string_view>

#include "services/services.h"
#include "windows/windows_clock.h"
#include "windows/windows_console.h"
#include "windows/windows_file_system.h"
#include "windows/windows_keyboard.h"

namespace zymbles {

// Made first: the standard streams carry bytes as they are (a line feed stays one byte, as on
// POSIX), the console's output code page is UTF-8 while the program runs, and every way out,
// Ctrl-C included, gives the console back its modes.
class SystemStreams {
 public:
  SystemStreams();
  ~SystemStreams();
  SystemStreams(const SystemStreams&) = delete;
  SystemStreams& operator=(const SystemStreams&) = delete;
};

class SystemServices {
 public:
  SystemServices() = default;
  SystemServices(const SystemServices&) = delete;
  SystemServices& operator=(const SystemServices&) = delete;

  // Gives the console's modes and the keyboard back; true (a console cannot refuse them).
  bool RestoreTerminal();

  SystemStreams streams;
  WindowsFileSystem files;
  WindowsConsole console;
  WindowsKeyboard keyboard;
  WindowsClock clock;
  Services services{files, console, keyboard, clock};
};

// The size of the console window that standard output is, or nothing when it is none.
std::optional<ScreenSize> DisplaySize();
// Writes a line to standard error, without allocating; a failure is not reported.
void WriteToStandardError(std::string_view text);
// Ends the program as a signal would: the console's modes back, exit status 128 + the signal
// (130 for Ctrl-C), the status a POSIX shell shows for a program a signal ended.
[[noreturn]] void EndAsSignalled(int signalNumber);
// Whether the menu may draw: standard output is no console (the sequences go on as text, as
// on POSIX), or a console whose virtual-terminal processing can be turned on; else it is
// refused, in one line on standard error.
bool MenuCanMoveTheCursor();

}  // namespace zymbles
