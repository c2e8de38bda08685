// Setting and restoring the terminal's key mode; asking a terminal its size.
#include "posix/terminal_mode.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>

#include "services/retry.h"

namespace zymbles {
namespace {

bool SetModes(int fd, const struct termios& modes) {
  const int failure = MadeAgainWhileInterrupted([&] { return tcsetattr(fd, TCSANOW, &modes) == 0 ? 0 : errno; },
                                                [](int error) { return error == EINTR; });
  return failure == 0;
}

}  // namespace

bool TerminalMode::IsTerminal() {
  if (!terminal_) terminal_ = tcgetattr(fd_, &original_) == 0;
  return *terminal_;
}

void TerminalMode::Enter() {
  if (active_ || !IsTerminal()) return;
  struct termios keys = original_;
  keys.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  keys.c_lflag |= ISIG;
  // No flow control: Ctrl-S and Ctrl-Q are keys, and the screen never freezes while keys act.
  // IXOFF (the terminal's own input flow control) stays as found.
  keys.c_iflag &= ~static_cast<tcflag_t>(IXON);
  keys.c_cc[VMIN] = 1;
  keys.c_cc[VTIME] = 0;
  active_ = SetModes(fd_, keys);
}

int TerminalMode::Restore() {
  if (!active_) return 0;
  active_ = false;
  return SetModes(fd_, original_) ? 0 : errno;
}

std::optional<ScreenSize> SizeOfTerminal(int fd) {
  struct winsize size {};
  if (!IsTerminalDescriptor(fd) || ioctl(fd, TIOCGWINSZ, &size) != 0) return std::nullopt;
  if (size.ws_col == 0 || size.ws_row == 0) return std::nullopt;
  return ScreenSize{size.ws_col, size.ws_row};
}

bool IsTerminalDescriptor(int fd) { return isatty(fd) == 1; }

}  // namespace zymbles
