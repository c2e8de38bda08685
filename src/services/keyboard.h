// The keyboard: a poll that returns at once, a blocking wait, and the one-second sleep.
#pragma once

#include <string>

namespace zymbles {

struct KeyEvent {
  enum class Kind {
    kKey,         // key holds the key: one character, or NUL and a scan code
    kEndOfInput,  // no key will ever come (standard input ended)
    kSignal,      // an interrupt, quit, terminate or hang-up signal asks the program to end
    kResumed,     // the program was suspended and continued: the screen needs a full redraw
    kResized,     // the terminal changed its size (SIGWINCH; on Windows a change of the console's
                  // buffer size): the screen needs a full redraw at the new size
  };
  Kind kind = Kind::kKey;
  std::string key;
  int signal = 0;
};

// One per process: the keyboard owns the terminal's (or console's) input mode and is handed the
// process's one signal watch by the platform's services. Not thread-safe: call it from the
// main thread only (on Windows its reader thread and the control handler are its own business).
// Poll, WaitKey and SleepOneSecond raise a RunError for standard input
// (FailedStream::kStandardInput) when the keys cannot be read; only a true end of the
// input is kEndOfInput, and a terminal that hangs up counts as the hang-up signal.
class Keyboard {
 public:
  virtual ~Keyboard() = default;

  // Returns at once: "" when no key waits, else the key, which leaves the buffer.
  virtual std::string Poll() = 0;
  // Waits, without using the processor, for a key or another event.
  virtual KeyEvent WaitKey() = 0;
  // Waits one second; ends early when a key arrives, which stays in the buffer.
  virtual void SleepOneSecond() = 0;
  // The number of a signal that asked the program to end while it waited, or 0.
  virtual int PendingSignal() = 0;
};

}  // namespace zymbles
