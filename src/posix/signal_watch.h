// The signals a run watches for, the pipe their handlers wake the waits by, and their hold.
#pragma once

#include <signal.h>

#include <atomic>
#include <iterator>

#include "services/file_primitives.h"

namespace zymbles {

// The signals that ask a run to end.
inline constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT};
// The others the keyboard watches: Ctrl-Z, continued after a stop, the terminal's size changed.
inline constexpr int kKeyboardSignals[] = {SIGTSTP, SIGCONT, SIGWINCH};

// The process's signal handlers and their wake pipe: made by the SystemServices and handed to
// the keyboard. It is not thread-safe (the programs have one thread). The handlers only set a
// flag of the watch and write a byte into its wake pipe, so a signal that comes just before a
// wait begins still ends it; everything else runs on the main thread. Watched: the ending
// signals (the run is to end), SIGTSTP (Ctrl-Z), SIGCONT (continued after a stop) and
// SIGWINCH (the terminal's size changed). A signal that was ignored when the program started
// stays ignored. The handlers report to the one watch started last.
class SignalWatch {
 public:
  SignalWatch();
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // Opens the wake pipe (once) and installs the handlers; does nothing when they are installed.
  // Without the pipe a signal could come unseen, so a failure to make it raises the RunError
  // for standard input.
  void Start();
  // Puts back the actions the signals had before Start; safe to call again.
  void Stop();

  // The first signal that asked the run to end, or 0.
  int EndSignal() const { return endSignal_; }
  // Records a hang-up (a terminal that went away) when no other ending signal came first.
  void NoteHangUp();
  // Whether Ctrl-Z, a continue, or a size change came since the last call; each call clears its flag.
  bool TakeStopRequest() { return Take(stopRequested_); }
  bool TakeContinued() { return Take(continued_); }
  bool TakeResized() { return Take(resized_); }
  // The pipe's reading end, for the waits (-1 before Start), and emptying it after a wake.
  int WakeFd() const { return wakeRead_; }
  void DrainWake();

 private:
  struct Caught {
    int number;
    struct sigaction previous;
    bool installed;
  };

  static void OnSignal(int number);
  static bool Take(volatile sig_atomic_t& flag);
  void OpenWakePipe();

  // The watch the handlers report to: the one started last, until it stops.
  static std::atomic<SignalWatch*> reported_;

  // Written by the handlers, read and cleared on the main thread.
  volatile sig_atomic_t endSignal_ = 0;
  volatile sig_atomic_t stopRequested_ = 0;
  volatile sig_atomic_t continued_ = 0;
  volatile sig_atomic_t resized_ = 0;
  int wakeRead_ = -1;
  int wakeWrite_ = -1;
  bool installed_ = false;
  Caught caught_[std::size(kEndingSignals) + std::size(kKeyboardSignals)];
};

// Holds back the ending signals while it lives (a whole file being replaced): one that comes
// meanwhile is delivered when it goes.
class PosixEndingSignalsHold : public EndingSignalsHold {
 public:
  PosixEndingSignalsHold();
  ~PosixEndingSignalsHold() override;
  PosixEndingSignalsHold(const PosixEndingSignalsHold&) = delete;
  PosixEndingSignalsHold& operator=(const PosixEndingSignalsHold&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace zymbles
