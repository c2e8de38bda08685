// Control handlers, the signal watch, and the record of changed console modes.
#include "windows/console_events.h"

#include <windows.h>

#include <atomic>

#include "errors/run_outcome.h"
#include "services/held_events.h"

namespace zymbles {
namespace {

struct KeptMode {
  HANDLE handle;
  DWORD mode;
};
constexpr int kKeptSlots = 4;
KeptMode keptModes[kKeptSlots] = {};
std::atomic<int> keptCount{0};
std::atomic<UINT> keptCodePage{0};
// The first failure to give a console its mode back, for the run's end to tell.
std::atomic<DWORD> restoreFailure{ERROR_SUCCESS};

void KeepRestoreFailure() {
  DWORD none = ERROR_SUCCESS;
  restoreFailure.compare_exchange_strong(none, GetLastError());
}

bool EndsOnReturn(DWORD event) {
  return event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT;
}

int SignalForEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT: return kSignalInterrupt;
    case CTRL_CLOSE_EVENT: return kSignalHangUp;
    default: return kSignalTerminate;  // Ctrl-Break, log-off, shut-down
  }
}

// Any event no other handler took ends the program as its signal ends a POSIX one: status
// 130 for Ctrl-C, where Windows' own handler would give 0xC000013A (and wine 0). Ended at
// once, as a signal would: ExitProcess from this thread could wait for a lock of the C
// library that the main thread, stopped midway, holds.
BOOL WINAPI RestoreThenEnd(DWORD event) {
  RestoreConsoleModes();
  TerminateProcess(GetCurrentProcess(), static_cast<UINT>(kSignalStatusBase + SignalForEvent(event)));
  return FALSE;  // should the process not end, Windows' own handler ends it
}

}  // namespace

std::atomic<SignalWatch*> SignalWatch::reported_{nullptr};

SignalWatch::~SignalWatch() {
  Stop();
  if (wakeEvent_ != nullptr) CloseHandle(wakeEvent_);
}

void SignalWatch::Note(int signal) {
  int none = 0;
  endSignal_.compare_exchange_strong(none, signal);
  if (wakeEvent_ != nullptr) SetEvent(wakeEvent_);
}

BOOL WINAPI SignalWatch::OnEndingEvent(DWORD event) {
  if (SignalWatch* const watch = reported_.load()) watch->Note(SignalForEvent(event));
  // Windows ends the process as soon as a close handler returns: give the main thread the
  // time to restore the console and end on its own (the system allows a few seconds).
  if (EndsOnReturn(event)) Sleep(INFINITE);
  return TRUE;
}

void SignalWatch::Start() {
  if (wakeEvent_ == nullptr) wakeEvent_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  reported_.store(this);
  if (!catching_) catching_ = SetConsoleCtrlHandler(OnEndingEvent, TRUE) != 0;
}

void SignalWatch::Stop() {
  if (catching_) SetConsoleCtrlHandler(OnEndingEvent, FALSE);
  catching_ = false;
  SignalWatch* self = this;
  reported_.compare_exchange_strong(self, nullptr);
}

bool SignalWatch::HandOver(int signal) {
  SignalWatch* const watch = reported_.load();
  if (watch == nullptr || !watch->catching_) return false;
  watch->Note(signal);
  return true;
}

bool SetConsoleModeKept(void* handle, unsigned long mode) {
  bool kept = false;
  for (int i = 0; i < keptCount.load(); ++i) kept = kept || keptModes[i].handle == handle;
  if (!kept) {
    DWORD original = 0;
    if (!GetConsoleMode(handle, &original)) return false;
    const int slot = keptCount.load();
    if (slot < kKeptSlots) {
      keptModes[slot] = {handle, original};
      keptCount.store(slot + 1);
    }
  }
  return SetConsoleMode(handle, mode) != 0;
}

void RestoreConsoleMode(void* handle) {
  for (int i = 0; i < keptCount.load(); ++i) {
    if (keptModes[i].handle == handle && !SetConsoleMode(handle, keptModes[i].mode)) KeepRestoreFailure();
  }
}

void RestoreConsoleModes() {
  for (int i = 0; i < keptCount.load(); ++i) {
    if (!SetConsoleMode(keptModes[i].handle, keptModes[i].mode)) KeepRestoreFailure();
  }
  if (const UINT codePage = keptCodePage.load(); codePage != 0 && !SetConsoleOutputCP(codePage)) KeepRestoreFailure();
}

unsigned long ConsoleRestoreFailure() { return restoreFailure.load(); }

void UseUtf8OutputCodePage() {
  const UINT current = GetConsoleOutputCP();
  if (current == 0 || current == CP_UTF8) return;
  // Kept only once changed: a console that refuses stays as it was, and has nothing to restore.
  if (SetConsoleOutputCP(CP_UTF8)) keptCodePage.store(current);
}

void RestoreModesOnEndingEvents() { SetConsoleCtrlHandler(RestoreThenEnd, TRUE); }

}  // namespace zymbles

namespace zymbles {
namespace {

// The hold's gate: a manual-reset event, open (set) while nothing is held.
class EventGate : public EndingEventHold::Gate {
 public:
  EventGate() : event_(CreateEventW(nullptr, TRUE, TRUE, nullptr)) {}
  void Shut() override {
    if (event_ != nullptr) ResetEvent(event_);
  }
  void Open() override {
    if (event_ != nullptr) SetEvent(event_);
  }
  bool WaitOpen(unsigned long milliseconds) override {
    // Without an event there is nothing to wait on: the event goes at once, as before.
    return event_ == nullptr || WaitForSingleObject(event_, milliseconds) == WAIT_OBJECT_0;
  }

 private:
  HANDLE event_;
};

EndingEventHold& TheHold() {
  static EventGate gate;
  static EndingEventHold hold(gate);
  return hold;
}

BOOL WINAPI HoldEvent(DWORD event) {
  switch (TheHold().OnEvent(SignalForEvent(event), EndsOnReturn(event))) {
    case EndingEventHold::Answer::kNotHeld:
      return FALSE;
    case EndingEventHold::Answer::kHeld:
      return TRUE;
    case EndingEventHold::Answer::kHeldEnding:
      // The process ends when this returns: the main thread ends it first, as for Ctrl-C.
      Sleep(INFINITE);
      return TRUE;
  }
  return FALSE;
}

std::atomic<bool> holdInstalled{false};

}  // namespace

void EndProcessAsSignalled(int signalNumber) {
  RestoreConsoleModes();
  ExitProcess(static_cast<UINT>(kSignalStatusBase + signalNumber));
}

WindowsEndingSignalsHold::WindowsEndingSignalsHold() {
  // Made before the first hold: the handler then never meets it half made.
  EndingEventHold& hold = TheHold();
  // Should the system refuse the handler, the next hold asks again; the events then end the
  // program as they do outside a hold.
  if (!holdInstalled.load()) holdInstalled.store(SetConsoleCtrlHandler(HoldEvent, TRUE) != 0);
  hold.Begin();
}

WindowsEndingSignalsHold::~WindowsEndingSignalsHold() {
  const int signal = TheHold().End();
  if (signal == 0) return;
  // Caught by the keyboard's watch, the event is the run's to end; otherwise it ends the program now.
  if (!SignalWatch::HandOver(signal)) EndProcessAsSignalled(signal);
}

}  // namespace zymbles
