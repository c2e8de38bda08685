// Control handlers, the signal watch, and the record of changed console modes.
#include "windows/console_events.h"

#include <windows.h>

#include <atomic>

#include "errors/run_outcome.h"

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

int SignalForEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT: return kSignalInterrupt;
    case CTRL_CLOSE_EVENT: return kSignalHangUp;
    default: return kSignalTerminate;  // Ctrl-Break, log-off, shut-down
  }
}

BOOL WINAPI RestoreThenEnd(DWORD) {
  RestoreConsoleModes();
  return FALSE;  // the next handler, at last Windows' own, ends the program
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
  if (event == CTRL_CLOSE_EVENT || event == CTRL_LOGOFF_EVENT || event == CTRL_SHUTDOWN_EVENT) Sleep(INFINITE);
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

WindowsEndingSignalsHold::WindowsEndingSignalsHold() {
  if (holdDepth.fetch_add(1) == 0) SetConsoleCtrlHandler(HoldEvent, TRUE);
}

WindowsEndingSignalsHold::~WindowsEndingSignalsHold() {
  if (holdDepth.fetch_sub(1) != 1) return;
  SetConsoleCtrlHandler(HoldEvent, FALSE);
  // Caught by the keyboard's watch, the event is the run's to end; otherwise it ends the program now.
  if (const int signal = heldSignal.exchange(0)) {
    if (!SignalWatch::HandOver(signal)) EndProcessAsSignalled(signal);
  }
}

}  // namespace zymbles
