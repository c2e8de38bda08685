// The terminal's input mode while keys are read, and the size of a terminal.
#pragma once

#include <termios.h>

#include <optional>

#include "services/console.h"

namespace zymbles {

// Keys one at a time, not echoed, and output flow control (IXON) off, so that Ctrl-S and Ctrl-Q
// are keys, while the program waits for them. Signals from the keyboard (Ctrl-C, Ctrl-Z) stay
// on. Both changes take effect at once, so no typed input is discarded: what was typed before
// is read as keys, what is left after goes to the shell.
class TerminalMode {
 public:
  explicit TerminalMode(int fd) : fd_(fd) {}
  ~TerminalMode() { Restore(); }
  TerminalMode(const TerminalMode&) = delete;
  TerminalMode& operator=(const TerminalMode&) = delete;

  // Whether fd is a terminal whose modes can be read; asked once.
  bool IsTerminal();
  // Sets the key mode; does nothing when it is set or fd is no terminal.
  void Enter();
  // Puts back the modes found at the first Enter; does nothing when the key mode is not set.
  // Returns 0, or the errno of a failure to put them back (the mode then counts as given up).
  int Restore();
  bool Active() const { return active_; }

 private:
  int fd_;
  std::optional<bool> terminal_;
  struct termios original_{};
  bool active_ = false;
};

// The size of the terminal on fd, or nullopt when fd is no terminal or does not know its size.
std::optional<ScreenSize> SizeOfTerminal(int fd);
// Whether the descriptor is a terminal.
bool IsTerminalDescriptor(int fd);

}  // namespace zymbles
