// Control handlers, the signal watch, and the record of changed console modes.
#include "windows/console_events.h"

#include <windows.h>

#include <atomic>

#include "errors/run_outcome.h"

namespace zymbles {
namespace {

std::atomic<int> endingSignal{0};
HANDLE wakeEvent = nullptr;
bool catching = false;

struct KeptMode {
  HANDLE handle;
  DWORD mode;
};
constexpr int kKeptSlots = 4;
KeptMode keptModes[kKeptSlots] = {};
std::atomic<int> keptCount{0};
std::atomic<UINT> keptCodePage{0};

int SignalForEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT: return kSignalInterrupt;
    case CTRL_CLOSE_EVENT: return kSignalHangUp;
    default: return kSignalTerminate;  // Ctrl-Break, log-off, shut-down
  }
}

BOOL WINAPI OnEndingEvent(DWORD event) {
  int none = 0;
  endingSignal.compare_exchange_strong(none, SignalForEvent(event));
  if (wakeEvent != nullptr) SetEvent(wakeEvent);
  // Windows ends the process as soon as a close handler returns: give the main thread the
  // time to restore the console and end on its own (the system allows a few seconds).
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) Sleep(INFINITE);
  return TRUE;
}

BOOL WINAPI RestoreThenEnd(DWORD) {
  RestoreConsoleModes();
  return FALSE;  // the next handler, at last Windows' own, ends the program
}

HANDLE TheWakeEvent() {
  if (wakeEvent == nullptr) wakeEvent = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  return wakeEvent;
}

}  // namespace

void SignalWatch::Start() {
  TheWakeEvent();
  if (!catching) catching = SetConsoleCtrlHandler(OnEndingEvent, TRUE) != 0;
}

void SignalWatch::Stop() {
  if (catching) SetConsoleCtrlHandler(OnEndingEvent, FALSE);
  catching = false;
}

int SignalWatch::EndSignal() const { return endingSignal.load(); }

void* SignalWatch::WakeEvent() const { return TheWakeEvent(); }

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
    if (keptModes[i].handle == handle) SetConsoleMode(handle, keptModes[i].mode);
  }
}

void RestoreConsoleModes() {
  for (int i = 0; i < keptCount.load(); ++i) SetConsoleMode(keptModes[i].handle, keptModes[i].mode);
  if (const UINT codePage = keptCodePage.load()) SetConsoleOutputCP(codePage);
}

void UseUtf8OutputCodePage() {
  const UINT current = GetConsoleOutputCP();
  if (current == 0 || current == CP_UTF8) return;
  keptCodePage.store(current);
  SetConsoleOutputCP(CP_UTF8);
}

void RestoreModesOnEndingEvents() { SetConsoleCtrlHandler(RestoreThenEnd, TRUE); }

}  // namespace zymbles

namespace zymbles {
namespace {

std::atomic<int> heldSignal{0};
std::atomic<int> holdDepth{0};

BOOL WINAPI HoldEvent(DWORD event) {
  int none = 0;
  heldSignal.compare_exchange_strong(none, SignalForEvent(event));
  return TRUE;
}

}  // namespace

void EndProcessAsSignalled(int signalNumber) {
  RestoreConsoleModes();
  ExitProcess(static_cast<UINT>(kSignalStatusBase + signalNumber));
}

EndingEventsHeld::EndingEventsHeld() {
  if (holdDepth.fetch_add(1) == 0) SetConsoleCtrlHandler(HoldEvent, TRUE);
}

EndingEventsHeld::~EndingEventsHeld() {
  if (holdDepth.fetch_sub(1) != 1) return;
  SetConsoleCtrlHandler(HoldEvent, FALSE);
  // Caught by the keyboard's handler, the event is the run's to end; otherwise it ends the program now.
  if (const int signal = heldSignal.exchange(0)) {
    if (catching) {
      int none = 0;
      endingSignal.compare_exchange_strong(none, signal);
      if (wakeEvent != nullptr) SetEvent(wakeEvent);
    } else {
      EndProcessAsSignalled(signal);
    }
  }
}

}  // namespace zymbles
