// Standard output as the console: one buffer, one write per flush.
#include "windows/windows_console.h"

#include <windows.h>

#include "errors/run_error.h"
#include "services/numbers.h"
#include "windows/console_events.h"
#include "windows/wide_text.h"
#include "windows/win32_errors.h"

namespace zymbles {
namespace {

std::string Decimal(int value) { return TextForm(value).substr(1); }

bool IsConsole(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

bool WriteAllTo(void* handle, std::string_view text) {
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
    SetLastError(ERROR_INVALID_HANDLE);
    return false;
  }
  if (IsConsole(handle)) {
    const std::wstring wide = WideText(text);
    std::size_t done = 0;
    while (done < wide.size()) {
      DWORD put = 0;
      const auto chunk = static_cast<DWORD>(wide.size() - done);
      if (!WriteConsoleW(handle, wide.data() + done, chunk, &put, nullptr)) return false;
      if (put == 0) {
        SetLastError(ERROR_WRITE_FAULT);
        return false;
      }
      done += put;
    }
    return true;
  }
  while (!text.empty()) {
    DWORD put = 0;
    const DWORD chunk = text.size() > 0x40000000u ? 0x40000000u : static_cast<DWORD>(text.size());
    if (!WriteFile(handle, text.data(), chunk, &put, nullptr)) return false;
    if (put == 0) {
      SetLastError(ERROR_DISK_FULL);
      return false;
    }
    text.remove_prefix(put);
  }
  return true;
}

WindowsConsole::WindowsConsole()
    : display_(GetStdHandle(STD_OUTPUT_HANDLE)), messages_(GetStdHandle(STD_ERROR_HANDLE)) {}

WindowsConsole::~WindowsConsole() {
  if (terminalMode_) RestoreConsoleMode(display_);
}

void WindowsConsole::Locate(int row, int column) {
  buffer_ += "\x1b[" + Decimal(row) + ';' + Decimal(column) + 'H';
}

void WindowsConsole::ViewportAndClear() {
  // The scroll region homes the cursor; the clear then leaves it at row 1, column 1.
  buffer_ += "\x1b[1;25r\x1b[H\x1b[2J";
  viewportSet_ = true;
}

void WindowsConsole::EnterTerminalMode() {
  if (terminalMode_ || !IsConsole(display_)) return;
  DWORD mode = 0;
  GetConsoleMode(display_, &mode);
  // The console reads the sequences; a line feed still goes to column 1 of the next row.
  terminalMode_ = SetConsoleModeKept(display_, mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
}

void WindowsConsole::Flush() {
  if (buffer_.empty()) return;
  EnterTerminalMode();
  const bool written = WriteAllTo(display_, buffer_);
  const DWORD failure = GetLastError();
  buffer_.clear();
  if (!written) RaiseForWin32(failure);
}

void WindowsConsole::Message(std::string_view text) {
  if (!buffer_.empty()) {
    EnterTerminalMode();
    WriteAllTo(display_, buffer_);
    buffer_.clear();
  }
  WriteAllTo(messages_, text);
}

void WindowsConsole::Release() {
  if (viewportSet_) {
    // Save the cursor, give the whole screen back as the scroll region, put the cursor back.
    buffer_ += "\x1b" "7\x1b[r\x1b" "8";
    viewportSet_ = false;
  }
  if (!buffer_.empty()) {
    EnterTerminalMode();
    WriteAllTo(display_, buffer_);
    buffer_.clear();
  }
  if (terminalMode_) {
    RestoreConsoleMode(display_);
    terminalMode_ = false;
  }
}

std::optional<ScreenSize> WindowsConsole::Size() {
  CONSOLE_SCREEN_BUFFER_INFO screen{};
  if (!GetConsoleScreenBufferInfo(static_cast<HANDLE>(display_), &screen)) return std::nullopt;
  const int columns = screen.srWindow.Right - screen.srWindow.Left + 1;
  const int rows = screen.srWindow.Bottom - screen.srWindow.Top + 1;
  if (columns <= 0 || rows <= 0) return std::nullopt;
  return ScreenSize{columns, rows};
}

}  // namespace zymbles
