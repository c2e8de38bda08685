// The real keyboard: standard input, one key per poll.
#pragma once

#include <string>

#include "services/keyboard.h"

namespace zymbles {

class PosixKeyboard : public Keyboard {
 public:
  explicit PosixKeyboard(int fd = 0) : fd_(fd) {}

  std::string Poll() override;
  KeyEvent WaitKey() override;
  void SleepOneSecond() override;
  int PendingSignal() override { return 0; }

 private:
  bool WaitReadable(int timeoutMs);
  int fd_;
  bool ended_ = false;
};

}  // namespace zymbles
