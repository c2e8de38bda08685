// What a Windows program's main asks of the system besides the four services.
#include "windows/system_services.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "windows/console_events.h"

namespace zymbles {
namespace {

bool IsConsole(HANDLE handle, DWORD& mode) {
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

SystemStreams::SystemStreams() {
  for (FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
  DWORD mode = 0;
  if (IsConsole(GetStdHandle(STD_OUTPUT_HANDLE), mode) || IsConsole(GetStdHandle(STD_ERROR_HANDLE), mode)) {
    UseUtf8OutputCodePage();
  }
  RestoreModesOnEndingEvents();
}

SystemStreams::~SystemStreams() {
  std::fflush(stdout);
  std::fflush(stderr);
  RestoreConsoleModes();
}

std::optional<ScreenSize> DisplaySize() {
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (!GetConsoleScreenBufferInfo(GetStdHandle(STD_OUTPUT_HANDLE), &screen)) return std::nullopt;
  const int columns = screen.srWindow.Right - screen.srWindow.Left + 1;
  const int rows = screen.srWindow.Bottom - screen.srWindow.Top + 1;
  if (columns <= 0 || rows <= 0) return std::nullopt;
  return ScreenSize{columns, rows};
}

void WriteToStandardError(std::string_view text) { WriteAllTo(GetStdHandle(STD_ERROR_HANDLE), text); }

void EndAsSignalled(int signalNumber) { EndProcessAsSignalled(signalNumber); }

bool SystemServices::RestoreTerminal() {
  keyboard.Restore();
  return true;
}

bool MenuCanMoveTheCursor() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!IsConsole(output, mode)) return true;
  if ((mode & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0) return true;
  if (SetConsoleMode(output, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING)) {
    SetConsoleMode(output, mode);
    return true;
  }
  WriteToStandardError("zymbles: the setup menu needs a console that can move the cursor (virtual-terminal processing)\n");
  return false;
}

}  // namespace zymbles
