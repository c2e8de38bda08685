// The signals a run watches for and the pipe their handlers wake the waits by: one per process.
#pragma once

namespace zymbles {

// The process's signal handlers and their wake pipe. There is one per process, made by the
// SystemServices and handed to the keyboard; it is not thread-safe (the programs have one
// thread). The handlers only set a flag and write a byte into the wake pipe, so a signal that
// comes just before a wait begins still ends it; everything else runs on the main thread.
// Watched: SIGINT, SIGTERM, SIGHUP and SIGQUIT (the run is to end), SIGTSTP (Ctrl-Z),
// SIGCONT (continued after a stop) and SIGWINCH (the terminal's size changed). A signal that
// was ignored when the program started stays ignored.
class SignalWatch {
 public:
  SignalWatch() = default;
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
  int EndSignal() const;
  // Records a hang-up (a terminal that went away) when no other ending signal came first.
  void NoteHangUp();
  // Whether Ctrl-Z, a continue, or a size change came since the last call; each call clears its flag.
  bool TakeStopRequest();
  bool TakeContinued();
  bool TakeResized();
  // The pipe's reading end, for the waits (-1 before Start), and emptying it after a wake.
  int WakeFd() const;
  void DrainWake();

 private:
  bool installed_ = false;
};

}  // namespace zymbles
