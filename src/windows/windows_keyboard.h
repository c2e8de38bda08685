// The real keyboard on Windows: console key records, or the bytes of a redirected standard input.
#pragma once

#include <deque>
#include <optional>
#include <string>

#include "services/console_keys.h"
#include "services/key_reading.h"
#include "services/ruled_keyboard.h"
#include "windows/console_events.h"

namespace zymbles {

// The keyboard's primitives on Windows (the rules: services/ruled_keyboard.h). Starts on first
// use: takes the console's keys one at a time without echo (Ctrl-C stays a control event) and
// starts the process's SignalWatch: Ctrl-C, Ctrl-Break and closing the window end the wait and
// are reported as signals 2, 15 and 1; a change of the console's buffer size makes the wait
// report kResized. A standard input that is no console is read
// by a thread of its own, so that every wait blocks on an event and ends on a signal; that
// thread only reads and hands over what it read, under a lock. Reading follows
// services/key_reading.h: only the end of the input ends the keys, and a failure to wait or
// read that does not pass raises the RunError for standard input. Used from the main thread.
class WindowsKeyboard : public RuledKeyboard {
 public:
  explicit WindowsKeyboard(SignalWatch& signals);
  ~WindowsKeyboard() override { Restore(); }
  WindowsKeyboard(const WindowsKeyboard&) = delete;
  WindowsKeyboard& operator=(const WindowsKeyboard&) = delete;

  // The console's input mode and the control events back as they were; safe to call again.
  void Restore();

 private:
  void StartInput() override;
  int EndSignal() override { return signals_.EndSignal(); }
  bool TakeResumed() override { return false; }
  bool TakeResized() override;
  std::optional<std::string> TakeKey() override;
  bool InputEnded() override { return ended_; }
  bool KeyTaken() override { return !pending_.empty(); }
  bool InputWaiting() override;
  bool IsTerminal() override { return console_; }
  bool ReadWaitingInput() override;
  void AwaitInputOrSignal(int timeoutMs) override;

  // Reads console records until one gives a key or a size change, or none is left.
  void ReadConsoleKeys();
  // Moves what the reader thread has read into pending_; once that is all, its end or failure
  // is taken as the rule says.
  void TakeReadBytes();
  // On a console: true when the first waiting record ends a sleep (a key, left in the console,
  // or a shift key alone, which is dropped); records that mean nothing are dropped on the way.
  bool ConsoleKeyWaiting();
  // Takes the first record off the console's input, raising a failure as the rule says.
  void DropConsoleRecord();
  // Applies the rule to the outcome of a call: notes the end of the input, raises a failure.
  void FollowRule(const KeyCallResult& result);

  SignalWatch& signals_;
  void* input_;
  bool started_ = false;
  bool console_ = false;
  bool ended_ = false;
  bool resized_ = false;
  ConsoleKeyTranslator translator_;
  std::deque<std::string> pending_;
};

}  // namespace zymbles
