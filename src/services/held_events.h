// What a handler of ending events (Ctrl-C, closing the console) does while a whole file is
// being replaced: the event waits for the replacement, then ends the program as it would have.
#pragma once

#include <atomic>

namespace zymbles {

// The events' side runs on the system's handler threads, the holds on the main thread.
class EndingEventHold {
 public:
  // What the handler waits on, given by the platform (a Win32 event; a test's own).
  class Gate {
   public:
    virtual ~Gate() = default;
    virtual void Shut() = 0;
    virtual void Open() = 0;
    // Waits until the gate is open, or for milliseconds at most; whether it opened.
    virtual bool WaitOpen(unsigned long milliseconds) = 0;
  };

  // The system ends a process a few seconds after a close, logoff or shutdown event
  // (5 seconds for a closed console by default); the wait keeps within that.
  static constexpr unsigned long kEndingAllowanceMs = 4000;

  enum class Answer {
    kNotHeld,      // no replacement under way: the event is for the next handler
    kHeld,         // kept; the hold's end ends the program
    kHeldEnding,   // kept until the hold ended (or the allowance ran out); the system would end the
                   // process on return, so the handler must now wait for the main thread to end it
  };

  explicit EndingEventHold(Gate& gate) : gate_(gate) {}

  // A replacement begins; holds may nest.
  void Begin();
  // The replacement ends: at the outermost one, the signal of the first event that came
  // meanwhile (0 for none), which the caller ends the program with.
  int End();
  // An event came: signal is what it stands for; endsOnReturn, whether the system ends the
  // process as soon as the handler returns (close, logoff, shutdown).
  Answer OnEvent(int signal, bool endsOnReturn);

 private:
  Gate& gate_;
  std::atomic<int> depth_{0};
  std::atomic<int> signal_{0};
};

}  // namespace zymbles
