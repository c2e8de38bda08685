// Standard output and standard error of a Windows program as the terminal console's sink.
#include "windows/windows_console.h"

#include <windows.h>

#include "errors/run_error.h"
#include "windows/console_events.h"
#include "windows/win32_errors.h"
#include "windows/write_all.h"

namespace zymbles {

std::optional<ScreenSize> ConsoleWindowSize(void* handle) {
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (!GetConsoleScreenBufferInfo(static_cast<HANDLE>(handle), &screen)) return std::nullopt;
  const int columns = screen.srWindow.Right - screen.srWindow.Left + 1;
  const int rows = screen.srWindow.Bottom - screen.srWindow.Top + 1;
  if (columns <= 0 || rows <= 0) return std::nullopt;
  return ScreenSize{columns, rows};
}

WindowsConsoleSink::WindowsConsoleSink()
    : display_(GetStdHandle(STD_OUTPUT_HANDLE)), messages_(GetStdHandle(STD_ERROR_HANDLE)) {}

WindowsConsoleSink::~WindowsConsoleSink() {
  if (terminalMode_) RestoreConsoleMode(display_);
}

void WindowsConsoleSink::EnterTerminalMode() {
  if (terminalMode_ || !IsConsoleHandle(display_)) return;
  DWORD mode = 0;
  if (!GetConsoleMode(display_, &mode)) return;
  // The console reads the sequences; a line feed still goes to column 1 of the next row.
  terminalMode_ = SetConsoleModeKept(display_, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

bool WindowsConsoleSink::WriteDisplay(std::string_view bytes) {
  EnterTerminalMode();
  if (WriteAllTo(display_, bytes)) return true;
  failure_ = GetLastError();
  return false;
}

void WindowsConsoleSink::RaiseDisplayFailure() {
  // A reader that went away ends the run without a word, as on POSIX with SIGPIPE ignored:
  // the reason is left out for the trap to tell this case.
  if (failure_ == ERROR_BROKEN_PIPE || failure_ == ERROR_NO_DATA || failure_ == ERROR_PIPE_NOT_CONNECTED) {
    throw RunError(errors::kDeviceIoError, nullptr, FailedStream::kStandardOutput);
  }
  const Win32Failure failure = FailureForWin32(failure_);
  throw RunError(failure.number, failure.reason, FailedStream::kStandardOutput);
}

void WindowsConsoleSink::WriteMessage(std::string_view bytes) { WriteAllTo(messages_, bytes); }

std::optional<ScreenSize> WindowsConsoleSink::DisplaySize() { return ConsoleWindowSize(display_); }

void WindowsConsoleSink::Released() {
  if (!terminalMode_) return;
  RestoreConsoleMode(display_);
  terminalMode_ = false;
}

}  // namespace zymbles
