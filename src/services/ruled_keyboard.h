// The keyboard's rules on every platform: the order of its events and what ends the pause.
#pragma once

#include <optional>
#include <string>

#include "services/keyboard.h"

namespace zymbles {

// The Keyboard over a platform's primitives, which a platform's keyboard gives by overriding
// the protected functions below; they never wait unless they say so. The rules here:
// - WaitKey reports, in this order: an ending signal, a resumption after a stop, a change of
//   size, a key, the end of the input; only when none of them is there does it wait.
// - Poll gives a key that has arrived, or none; none once an ending signal came.
// - SleepOneSecond ends early on an ending signal or a key. On a terminal (a console) the key
//   is left unread, for the next poll or, when the run ends, for the shell; other input is
//   read at once, so that its end is told apart from a key.
class RuledKeyboard : public Keyboard {
 public:
  std::string Poll() override;
  KeyEvent WaitKey() override;
  void SleepOneSecond() override;
  int PendingSignal() override;

 protected:
  // A wait with no limit, for AwaitInputOrSignal.
  static constexpr int kNoLimit = -1;

  // Sets the input's key mode and starts watching the signals; called before every use, so
  // that it does nothing once done.
  virtual void StartInput() = 0;
  // The signal that asked the run to end (a terminal's hang-up counts as one), or 0.
  virtual int EndSignal() = 0;
  // Stops at a pending request to stop (Ctrl-Z) and sets the key mode again on continuing;
  // true when the program was stopped and continued since the last call.
  virtual bool TakeResumed() = 0;
  // Whether the input's screen changed its size since the last call.
  virtual bool TakeResized() = 0;
  // The next key from what has arrived, without waiting for another key (the rest of one
  // key's bytes may be awaited briefly).
  virtual std::optional<std::string> TakeKey() = 0;
  // Whether the input has ended: no key will ever come.
  virtual bool InputEnded() = 0;
  // Whether a key has been read and waits in the keyboard for TakeKey.
  virtual bool KeyTaken() = 0;
  // Whether input waits to be read, left unread.
  virtual bool InputWaiting() = 0;
  // Whether the input is a terminal (a console), whose unread keys are the shell's when the run ends.
  virtual bool IsTerminal() = 0;
  // Reads the input that waits into the keyboard; true when a key came of it (KeyTaken).
  virtual bool ReadWaitingInput() = 0;
  // Waits up to timeoutMs (kNoLimit: no limit) for input or a signal; either may have come
  // when it returns, or neither.
  virtual void AwaitInputOrSignal(int timeoutMs) = 0;

 private:
  // A size change, kept from its TakeResized until WaitKey reports it.
  bool Resized();
  // Whether a key ends the pause, as the rule above says.
  bool KeyEndsThePause();

  bool resized_ = false;
};

}  // namespace zymbles
