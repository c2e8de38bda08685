// The real console: standard output as the screen through the terminal console, standard error for messages.
#pragma once

#include <optional>
#include <string_view>

#include "services/terminal_console.h"

namespace zymbles {

// The bytes of the terminal console on POSIX descriptors. A display that cannot be written
// raises a RunError naming standard output, with strerror's words as its reason; a broken
// pipe (SIGPIPE ignored) raises one without a reason.
class PosixConsoleSink : public ConsoleSink {
 public:
  PosixConsoleSink(int displayFd, int messageFd) : displayFd_(displayFd), messageFd_(messageFd) {}

  bool WriteDisplay(std::string_view bytes) override;
  [[noreturn]] void RaiseDisplayFailure() override;
  void WriteMessage(std::string_view bytes) override;
  std::optional<ScreenSize> DisplaySize() override;
  bool DisplayFollowsTheLocale() override;
  LibraryCodeSet CodeSetOfTheLibrary() override;

 private:
  int displayFd_;
  int messageFd_;
  int failure_ = 0;
};

// The sink first, so that it is made before the console that writes through it.
class PosixConsole : private PosixConsoleSink, public TerminalConsole {
 public:
  explicit PosixConsole(int displayFd = 1, int messageFd = 2)
      : PosixConsoleSink(displayFd, messageFd), TerminalConsole(static_cast<PosixConsoleSink&>(*this)) {}
};

}  // namespace zymbles
