// The real console on Windows: standard output through the terminal console, the console in
// virtual-terminal mode reading the same sequences as a POSIX terminal; standard error for messages.
#pragma once

#include <optional>
#include <string_view>

#include "services/terminal_console.h"

namespace zymbles {

// The bytes of the terminal console on the standard handles. The console's virtual-terminal
// processing is turned on before the first write to it and given back on Release.
class WindowsConsoleSink : public ConsoleSink {
 public:
  WindowsConsoleSink();
  ~WindowsConsoleSink() override;
  WindowsConsoleSink(const WindowsConsoleSink&) = delete;
  WindowsConsoleSink& operator=(const WindowsConsoleSink&) = delete;

  bool WriteDisplay(std::string_view bytes) override;
  [[noreturn]] void RaiseDisplayFailure() override;
  void WriteMessage(std::string_view bytes) override;
  std::optional<ScreenSize> DisplaySize() override;
  void Released() override;

 private:
  // Turns on the console's virtual-terminal processing, once, when standard output is a console.
  void EnterTerminalMode();

  void* display_;
  void* messages_;
  unsigned long failure_ = 0;
  bool terminalMode_ = false;
};

// The sink first, so that it is made before the console that writes through it.
class WindowsConsole : private WindowsConsoleSink, public TerminalConsole {
 public:
  WindowsConsole() : TerminalConsole(static_cast<WindowsConsoleSink&>(*this)) {}
};

// The size of the window of the console that handle is, or nothing when it is none.
std::optional<ScreenSize> ConsoleWindowSize(void* handle);

}  // namespace zymbles
