// The console's control events (Ctrl-C, Ctrl-Break, closing the window) as the signals
// of the POSIX build, and the console modes put back on every way out.
#pragma once

namespace zymbles {

constexpr int kSignalHangUp = 1;     // the console window was closed
constexpr int kSignalInterrupt = 2;  // Ctrl-C
constexpr int kSignalTerminate = 15;  // Ctrl-Break, logging off, shutting down

// From the first call on, control events are caught: each records its signal (the first
// one stays) and sets the wake event. Until then they end the program as Windows does.
void CatchEndingEvents();
// Hands the events back to the handlers before CatchEndingEvents.
void ReleaseEndingEvents();
// The signal of a caught event, or 0.
int EndingSignal();
// A manual-reset event set by every caught event: a HANDLE, for the waits.
void* WakeEvent();

// Sets a console handle's mode, keeping the mode it had the first time for RestoreConsoleModes.
bool SetConsoleModeKept(void* handle, unsigned long mode);
// Gives one handle, or every handle, back its first mode, and the output code page.
void RestoreConsoleMode(void* handle);
void RestoreConsoleModes();
// Makes the console's output code page UTF-8, keeping the one it had.
void UseUtf8OutputCodePage();
// From now on, a control event that ends the program puts the console modes back first.
void RestoreModesOnEndingEvents();

}  // namespace zymbles

namespace zymbles {

// Puts the console modes back and ends the process with status 128 + the signal, the status
// a POSIX shell reports for a program that a signal ended.
[[noreturn]] void EndProcessAsSignalled(int signalNumber);

// Holds back the control events while it lives, so that no temporary file is left behind;
// one that came meanwhile ends the program when it goes, as it would have.
class EndingEventsHeld {
 public:
  EndingEventsHeld();
  ~EndingEventsHeld();
  EndingEventsHeld(const EndingEventsHeld&) = delete;
  EndingEventsHeld& operator=(const EndingEventsHeld&) = delete;
};

}  // namespace zymbles
