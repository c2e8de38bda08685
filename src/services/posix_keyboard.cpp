// Keys from standard input: each byte is a key.
#include "services/posix_keyboard.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace zymbles {

// Reads single bytes from the descriptor as keys, with poll doing the waiting. Once Poll sets
// ended_, it stays set, and WaitReadable answers false without waiting.
bool PosixKeyboard::WaitReadable(int timeoutMs) {
  if (ended_) return false;
  struct pollfd request {fd_, POLLIN, 0};
  int ready;
  while ((ready = poll(&request, 1, timeoutMs)) < 0 && errno == EINTR) {
  }
  return ready > 0;
}

std::string PosixKeyboard::Poll() {
  if (!WaitReadable(0)) return "";
  char byte;
  ssize_t got;
  while ((got = read(fd_, &byte, 1)) < 0 && errno == EINTR) {
  }
  if (got <= 0) {
    ended_ = true;
    return "";
  }
  return std::string(1, byte);
}

KeyEvent PosixKeyboard::WaitKey() {
  while (WaitReadable(-1)) {
    std::string key = Poll();
    // An empty key here can mean that the input ended; WaitReadable then returns false and the
    // loop stops.
    if (!key.empty()) return {KeyEvent::Kind::kKey, key, 0};
  }
  return {KeyEvent::Kind::kEndOfInput, "", 0};
}

void PosixKeyboard::SleepOneSecond() {
  if (ended_) {
    // WaitReadable would return at once here, so a poll on no descriptors keeps the pause.
    poll(nullptr, 0, 1000);
    return;
  }
  WaitReadable(1000);
}

}  // namespace zymbles
