// The real keyboard: standard input, decoded into keys when it is a terminal.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "posix/signal_watch.h"
#include "posix/terminal_mode.h"
#include "services/ruled_keyboard.h"

namespace zymbles {

// The keyboard's primitives on a POSIX system (the rules: services/ruled_keyboard.h). Starts
// on first use: sets the terminal's key mode and starts the process's SignalWatch: the ending
// signals end the wait and are reported; on SIGTSTP the terminal is restored and the program
// stops, and on continuing the mode is set again and the wait reports kResumed; SIGWINCH makes
// the wait report kResized. Reading follows services/key_reading.h: only the end of the input
// ends the keys, EIO from a terminal counts as its hang-up (SIGHUP), and a failure that does
// not pass raises a RunError that names standard input, as does a failure to make the
// signals' wake pipe. Used from the main thread only.
class PosixKeyboard : public RuledKeyboard {
 public:
  PosixKeyboard(SignalWatch& signals, int fd) : fd_(fd), mode_(fd), signals_(signals) {}
  ~PosixKeyboard() override { Restore(); }
  PosixKeyboard(const PosixKeyboard&) = delete;
  PosixKeyboard& operator=(const PosixKeyboard&) = delete;

  // Called before the program stops on Ctrl-Z, to give the terminal back as the shell had it.
  void SetSuspendHook(std::function<void()> hook) { suspendHook_ = std::move(hook); }
  // The terminal's modes and the signals' actions back as they were; safe to call again.
  // Returns 0, or the errno of a failure to set the terminal's modes back.
  int Restore();

 private:
  void StartInput() override;
  int EndSignal() override { return signals_.EndSignal(); }
  bool TakeResumed() override;
  bool TakeResized() override { return signals_.TakeResized(); }
  std::optional<std::string> TakeKey() override;
  bool InputEnded() override { return ended_; }
  bool KeyTaken() override { return !pending_.empty(); }
  bool InputWaiting() override;
  bool IsTerminal() override { return terminal_; }
  bool ReadWaitingInput() override { return ReadOneByte(0); }
  void AwaitInputOrSignal(int timeoutMs) override;

  // Reads one byte into pending_ when one arrives within timeoutMs; false when none came
  // (ended_ tells whether the input ended).
  bool ReadOneByte(int timeoutMs);

  int fd_;
  TerminalMode mode_;
  SignalWatch& signals_;
  bool started_ = false;
  bool terminal_ = false;
  bool ended_ = false;
  std::string pending_;
  std::function<void()> suspendHook_;
};

}  // namespace zymbles
