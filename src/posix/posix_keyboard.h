// The real keyboard: standard input, decoded into keys when it is a terminal.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "services/keyboard.h"
#include "posix/terminal_mode.h"

namespace zymbles {

// Starts on first use: sets the terminal's key mode and catches SIGINT, SIGTERM and SIGHUP
// (they end the wait and are reported), SIGTSTP (the terminal is restored, the program stops,
// and on continuing the mode is set again and the wait reports kResumed) and SIGCONT.
// Signals that were ignored when the program started stay ignored.
// Only the end of the input ends the keys: a failure to wait or read that passes is retried,
// EIO from a terminal counts as its hang-up (SIGHUP), and any other raises a RunError that
// names standard input, as does a failure to make the pipe the signals wake the waits by.
class PosixKeyboard : public Keyboard {
 public:
  explicit PosixKeyboard(int fd = 0) : fd_(fd), mode_(fd) {}
  ~PosixKeyboard() override { Restore(); }
  PosixKeyboard(const PosixKeyboard&) = delete;
  PosixKeyboard& operator=(const PosixKeyboard&) = delete;

  std::string Poll() override;
  KeyEvent WaitKey() override;
  void SleepOneSecond() override;
  int PendingSignal() override;

  // Called before the program stops on Ctrl-Z, to give the terminal back as the shell had it.
  void SetSuspendHook(std::function<void()> hook) { suspendHook_ = std::move(hook); }
  // The terminal's modes and the signals' actions back as they were; safe to call again.
  // Returns 0, or the errno of a failure to set the terminal's modes back.
  int Restore();

 private:
  void Start();
  // Stops on a pending Ctrl-Z and sets the mode again on continuing; true when the program
  // was stopped and continued since the last call, so the screen needs a redraw.
  bool ResumedAfterStop();
  // Reads one byte into pending_ when one arrives within timeoutMs; false when none came
  // (ended_ tells whether the input ended).
  bool ReadOneByte(int timeoutMs);
  // The next key from what has arrived, without waiting for more keys.
  std::optional<std::string> TakeKey();

  int fd_;
  TerminalMode mode_;
  bool started_ = false;
  bool terminal_ = false;
  bool ended_ = false;
  std::string pending_;
  std::function<void()> suspendHook_;
};

}  // namespace zymbles
