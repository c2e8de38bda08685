// Console input records to keys; a reader thread for pipes and files; waits on handles.
#include "windows/windows_keyboard.h"

#include <windows.h>

#include "errors/run_error.h"
#include "windows/win32_errors.h"

namespace zymbles {
namespace {

void Pause(int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); }

// A failed call's GetLastError(), sorted for the rule in services/key_reading.h.
KeyCallResult FailedCall(DWORD code) {
  switch (code) {
    case ERROR_HANDLE_EOF:
    case ERROR_BROKEN_PIPE:  // the writer of a pipe has gone: its end
      return {KeyCallResult::Kind::kEnded};
    case ERROR_OPERATION_ABORTED:
      return {KeyCallResult::Kind::kInterrupted};
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
    case ERROR_WORKING_SET_QUOTA:
      return {KeyCallResult::Kind::kBusy};
    default: {
      const Win32Failure failure = FailureForWin32(code);
      return {KeyCallResult::Kind::kFailed, failure.number, failure.reason};
    }
  }
}

// The bytes of a standard input that is no console, read by a thread that may block.
struct ReadAhead {
  SRWLOCK lock = SRWLOCK_INIT;
  std::string bytes;
  bool ended = false;
  KeyCallResult end;       // why it ended: kEnded, or the failure to report
  HANDLE ready = nullptr;  // manual reset: set while bytes wait or the input has ended
  HANDLE input = nullptr;
};
ReadAhead readAhead;
bool readerStarted = false;

DWORD WINAPI ReadInput(void*) {
  for (;;) {
    char byte = 0;
    DWORD got = 0;
    // One byte a read, as the POSIX build reads, so no more is taken than the program uses.
    const bool ok = ReadFile(readAhead.input, &byte, 1, &got, nullptr) != 0;
    const KeyCallResult result = !ok        ? FailedCall(GetLastError())
                                 : got == 0 ? KeyCallResult{KeyCallResult::Kind::kEnded}
                                            : KeyCallResult{KeyCallResult::Kind::kDone};
    const bool last = result.kind == KeyCallResult::Kind::kEnded || result.kind == KeyCallResult::Kind::kFailed;
    AcquireSRWLockExclusive(&readAhead.lock);
    if (result.kind == KeyCallResult::Kind::kDone) readAhead.bytes += byte;
    if (last) {
      readAhead.ended = true;
      readAhead.end = result;
    }
    if (result.kind == KeyCallResult::Kind::kDone || last) SetEvent(readAhead.ready);
    ReleaseSRWLockExclusive(&readAhead.lock);
    if (last) return 0;
    // A failure that passes: asked again, after the rule's pause when it is a shortage.
    if (result.kind != KeyCallResult::Kind::kDone) NextKeyStep(result, Pause);
  }
}

ConsoleKeyEvent EventOf(const KEY_EVENT_RECORD& record) {
  return {record.bKeyDown != 0, record.wVirtualKeyCode, static_cast<char16_t>(record.uChar.UnicodeChar),
          record.dwControlKeyState};
}

}  // namespace

WindowsKeyboard::WindowsKeyboard(SignalWatch& signals) : signals_(signals), input_(GetStdHandle(STD_INPUT_HANDLE)) {}

void WindowsKeyboard::StartInput() {
  if (started_) return;
  started_ = true;
  DWORD mode = 0;
  console_ = input_ != nullptr && input_ != INVALID_HANDLE_VALUE && GetConsoleMode(input_, &mode) != 0;
  if (console_) {
    // Keys one at a time, not echoed; Ctrl-C stays a control event, as ISIG keeps it a signal;
    // the buffer's size changes are reported, as SIGWINCH is.
    constexpr DWORD kDropped = ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;
    SetConsoleModeKept(input_, (mode & ~kDropped) | ENABLE_PROCESSED_INPUT | ENABLE_WINDOW_INPUT);
  } else if (input_ == nullptr || input_ == INVALID_HANDLE_VALUE) {
    ended_ = true;
  } else if (!readerStarted) {
    readerStarted = true;
    readAhead.input = input_;
    readAhead.ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = readAhead.ready != nullptr ? CreateThread(nullptr, 0, ReadInput, nullptr, 0, nullptr) : nullptr;
    if (thread == nullptr) {
      const Win32Failure failure = FailureForWin32(GetLastError());
      readerStarted = false;
      throw RunError(failure.number, failure.reason, FailedStream::kStandardInput);
    }
    CloseHandle(thread);
  }
  signals_.Start();
}

void WindowsKeyboard::Restore() {
  if (!started_) return;
  if (console_) RestoreConsoleMode(input_);
  signals_.Stop();
  started_ = false;
}

bool WindowsKeyboard::TakeResized() {
  const bool was = resized_;
  resized_ = false;
  return was;
}

void WindowsKeyboard::FollowRule(const KeyCallResult& result) {
  if (NextKeyStep(result, Pause) == KeyStep::kEnd) ended_ = true;
}

void WindowsKeyboard::TakeReadBytes() {
  AcquireSRWLockExclusive(&readAhead.lock);
  for (char byte : readAhead.bytes) pending_.emplace_back(1, byte);
  readAhead.bytes.clear();
  const bool readerEnded = readAhead.ended;
  const KeyCallResult end = readAhead.end;
  if (!readerEnded) ResetEvent(readAhead.ready);
  ReleaseSRWLockExclusive(&readAhead.lock);
  // The keys read before the end come first; a failure is raised once they are taken.
  if (readerEnded && pending_.empty()) FollowRule(end);
}

void WindowsKeyboard::ReadConsoleKeys() {
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(input_, &waiting)) return FollowRule(FailedCall(GetLastError()));
    if (waiting == 0) return;
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!ReadConsoleInputW(input_, &record, 1, &got)) return FollowRule(FailedCall(GetLastError()));
    if (got == 0) return;
    if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) {
      resized_ = true;
      return;
    }
    if (record.EventType != KEY_EVENT) continue;
    const TranslatedKey key = translator_.Translate(EventOf(record.Event.KeyEvent));
    if (key.kind != TranslatedKey::Kind::kKey) continue;
    const WORD repeats = record.Event.KeyEvent.wRepeatCount == 0 ? 1 : record.Event.KeyEvent.wRepeatCount;
    for (WORD i = 0; i < repeats; ++i) pending_.push_back(key.key);
    return;
  }
}

std::optional<std::string> WindowsKeyboard::TakeKey() {
  if (pending_.empty()) {
    if (console_) {
      ReadConsoleKeys();
    } else if (readerStarted) {
      TakeReadBytes();
    }
  }
  if (pending_.empty()) return std::nullopt;
  std::string key = std::move(pending_.front());
  pending_.pop_front();
  return key;
}

void WindowsKeyboard::AwaitInputOrSignal(int timeoutMs) {
  HANDLE handles[2] = {static_cast<HANDLE>(signals_.WakeEvent()), console_ ? input_ : readAhead.ready};
  const DWORD count = ended_ || handles[1] == nullptr ? 1 : 2;
  const DWORD result = WaitForMultipleObjects(count, handles, FALSE, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
  if (result == WAIT_FAILED) FollowRule(FailedCall(GetLastError()));
}

bool WindowsKeyboard::InputWaiting() {
  if (console_) return ConsoleKeyWaiting();
  return readerStarted && WaitForSingleObject(readAhead.ready, 0) == WAIT_OBJECT_0;
}

bool WindowsKeyboard::ReadWaitingInput() {
  if (readerStarted) TakeReadBytes();
  return !pending_.empty();
}

void WindowsKeyboard::DropConsoleRecord() {
  INPUT_RECORD record{};
  DWORD got = 0;
  if (!ReadConsoleInputW(input_, &record, 1, &got)) FollowRule(FailedCall(GetLastError()));
}

bool WindowsKeyboard::ConsoleKeyWaiting() {
  while (!ended_) {
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!PeekConsoleInputW(input_, &record, 1, &got)) {
      FollowRule(FailedCall(GetLastError()));
      return false;
    }
    if (got == 0) return false;
    if (record.EventType == KEY_EVENT) {
      // Translated on a copy: the record stays for the next poll (or for the shell) when it is a key.
      ConsoleKeyTranslator after = translator_;
      const TranslatedKey key = after.Translate(EventOf(record.Event.KeyEvent));
      if (key.kind == TranslatedKey::Kind::kKey) return true;
      translator_ = after;
      DropConsoleRecord();
      if (key.kind == TranslatedKey::Kind::kModifier) return true;
    } else {
      if (record.EventType == WINDOW_BUFFER_SIZE_EVENT) resized_ = true;
      DropConsoleRecord();
    }
  }
  return false;
}

}  // namespace zymbles
