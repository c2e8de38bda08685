// The console's control events (Ctrl-C, Ctrl-Break, closing the window) as the signals
// of the POSIX build, and the console modes put back on every way out.
#pragma once

#include <atomic>

#include "services/file_primitives.h"

namespace zymbles {

constexpr int kSignalHangUp = 1;     // the console window was closed
constexpr int kSignalInterrupt = 2;  // Ctrl-C
constexpr int kSignalTerminate = 15;  // Ctrl-Break, logging off, shutting down

// The console's control events watched for the run, and the event their handler wakes the
// waits by: one per process, made by the SystemServices and handed to the keyboard. The
// system calls the control handler on a thread of its own for each event; that handler only
// stores the event's signal (an atomic: the first one stays) and sets the wake event, and may
// sleep there until the main thread ends the process. Everything else runs on the main thread.
class SignalWatch {
 public:
  SignalWatch() = default;
  ~SignalWatch();
  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  // From now on, control events are caught: each records its signal and sets the wake event.
  // Until then they end the program as Windows does. The events are reported to the watch
  // started last.
  void Start();
  // Hands the events back to the handlers before Start; safe to call again.
  void Stop();
  // The signal of a caught event, or 0.
  int EndSignal() const { return endSignal_.load(); }
  // A manual-reset event set by every caught event: a HANDLE, for the waits (null before Start).
  void* WakeEvent() const { return wakeEvent_; }

  // Gives the started watch an event that came while it was held; false when none is started.
  static bool HandOver(int signal);

 private:
  static int __stdcall OnEndingEvent(unsigned long event);
  void Note(int signal);

  // The watch the control handler reports to: the one started last, until it stops.
  static std::atomic<SignalWatch*> reported_;

  std::atomic<int> endSignal_{0};
  void* wakeEvent_ = nullptr;
  bool catching_ = false;
};

// The console modes each handle had before the program changed them, kept for every way out.
// Written by the main thread; the control handler of RestoreModesOnEndingEvents reads them on
// its thread, so a slot is filled before the count that publishes it.
// Sets a console handle's mode, keeping the mode it had the first time for RestoreConsoleModes.
bool SetConsoleModeKept(void* handle, unsigned long mode);
// Gives one handle, or every handle, back its first mode, and the output code page.
void RestoreConsoleMode(void* handle);
void RestoreConsoleModes();
// The GetLastError() of the first console mode (or code page) that could not be given back, or 0.
unsigned long ConsoleRestoreFailure();
// Makes the console's output code page UTF-8, keeping the one it had.
void UseUtf8OutputCodePage();
// From now on, a control event that ends the program puts the console modes back first.
void RestoreModesOnEndingEvents();

}  // namespace zymbles

namespace zymbles {

// Puts the console modes back and ends the process with status 128 + the signal, the status
// a POSIX shell reports for a program that a signal ended.
[[noreturn]] void EndProcessAsSignalled(int signalNumber);

// Holds back the control events while it lives, so that no temporary file is left behind and
// no file is left half written: Ctrl-C and Ctrl-Break wait; a close, logoff or shutdown, which
// Windows ends the process for once its handler returns, waits as long as the system allows.
// One that came meanwhile ends the program when the hold goes, as it would have.
class WindowsEndingSignalsHold : public EndingSignalsHold {
 public:
  WindowsEndingSignalsHold();
  ~WindowsEndingSignalsHold() override;
  WindowsEndingSignalsHold(const WindowsEndingSignalsHold&) = delete;
  WindowsEndingSignalsHold& operator=(const WindowsEndingSignalsHold&) = delete;
};

}  // namespace zymbles
