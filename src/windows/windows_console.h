// The real console on Windows: standard output as the screen through the console's
// virtual-terminal mode, the same sequences as on POSIX; standard error for messages.
#pragma once

#include <string>

#include "services/console.h"

namespace zymbles {

class WindowsConsole : public Console {
 public:
  WindowsConsole();
  ~WindowsConsole() override;
  WindowsConsole(const WindowsConsole&) = delete;
  WindowsConsole& operator=(const WindowsConsole&) = delete;

  void Print(std::string_view text) override { buffer_ += text; }
  void Locate(int row, int column) override;
  void ViewportAndClear() override;
  void Flush() override;
  void Message(std::string_view text) override;
  std::optional<ScreenSize> Size() override;
  void Release() override;

 private:
  // Turns on the console's virtual-terminal processing, once, when standard output is a console.
  void EnterTerminalMode();

  void* display_;
  void* messages_;
  std::string buffer_;
  bool viewportSet_ = false;
  bool terminalMode_ = false;
};

// Writes all of text to a handle: UTF-16 through WriteConsoleW on a console, the bytes as
// they are elsewhere. False, with GetLastError() set, when it cannot.
bool WriteAllTo(void* handle, std::string_view text);

}  // namespace zymbles
