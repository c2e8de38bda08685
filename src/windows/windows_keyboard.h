// The real keyboard on Windows: console key events, or the bytes of a redirected standard input.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "services/keyboard.h"

namespace zymbles {

// Starts on first use: takes the console's keys one at a time without echo (Ctrl-C stays a
// control event) and catches Ctrl-C, Ctrl-Break and closing the window, which end the wait
// and are reported as signals 2, 15 and 1. A standard input that is no console is read by a
// thread of its own, so that every wait blocks on an event and ends on a signal.
class WindowsKeyboard : public Keyboard {
 public:
  WindowsKeyboard();
  ~WindowsKeyboard() override { Restore(); }
  WindowsKeyboard(const WindowsKeyboard&) = delete;
  WindowsKeyboard& operator=(const WindowsKeyboard&) = delete;

  std::string Poll() override;
  KeyEvent WaitKey() override;
  void SleepOneSecond() override;
  int PendingSignal() override;

  // The console's input mode and the control events back as they were; safe to call again.
  void Restore();

 private:
  void Start();
  // The next key from what has arrived, without waiting.
  std::optional<std::string> TakeKey();
  // Reads console records until one gives a key or none is left.
  void ReadConsoleKeys(bool stopAtFirst);
  // Moves what the reader thread has read into pending_; notes the end of the input.
  void TakeReadBytes();
  // Waits up to timeoutMs (-1: no limit) for input or a caught event.
  void WaitForInput(long timeoutMs);
  // On a console: true when the first waiting record ends a sleep (a key, or a shift key
  // alone, which is dropped); records that mean nothing are dropped on the way.
  bool ConsoleKeyWaiting();

  void* input_;
  bool started_ = false;
  bool console_ = false;
  bool ended_ = false;
  std::deque<std::string> pending_;
};

}  // namespace zymbles
