// Console input records to keys; a reader thread for pipes and files; waits on handles.
#include "windows/windows_keyboard.h"

#include <windows.h>

#include <chrono>

#include "windows/console_events.h"
#include "services/console_keys.h"

namespace zymbles {
namespace {

// The bytes of a standard input that is no console, read by a thread that may block.
struct ReadAhead {
  SRWLOCK lock = SRWLOCK_INIT;
  std::string bytes;
  bool ended = false;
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
    AcquireSRWLockExclusive(&readAhead.lock);
    if (ok && got == 1) {
      readAhead.bytes += byte;
    } else if (!ok || got == 0) {
      readAhead.ended = true;
    }
    SetEvent(readAhead.ready);
    ReleaseSRWLockExclusive(&readAhead.lock);
    if (readAhead.ended) return 0;
  }
}

ConsoleKeyEvent EventOf(const KEY_EVENT_RECORD& record) {
  return {record.bKeyDown != 0, record.wVirtualKeyCode, static_cast<char16_t>(record.uChar.UnicodeChar),
          record.dwControlKeyState};
}

long RemainingMs(std::chrono::steady_clock::time_point deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return 0;
  return static_cast<long>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace

WindowsKeyboard::WindowsKeyboard() : input_(GetStdHandle(STD_INPUT_HANDLE)) {}

void WindowsKeyboard::Start() {
  if (started_) return;
  started_ = true;
  DWORD mode = 0;
  console_ = input_ != nullptr && input_ != INVALID_HANDLE_VALUE && GetConsoleMode(input_, &mode) != 0;
  if (console_) {
    // Keys one at a time, not echoed; Ctrl-C stays a control event, as ISIG keeps it a signal.
    constexpr DWORD kDropped =
        ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_WINDOW_INPUT | ENABLE_MOUSE_INPUT | ENABLE_VIRTUAL_TERMINAL_INPUT;
    SetConsoleModeKept(input_, (mode & ~kDropped) | ENABLE_PROCESSED_INPUT);
  } else if (input_ == nullptr || input_ == INVALID_HANDLE_VALUE) {
    ended_ = true;
  } else if (!readerStarted) {
    readerStarted = true;
    readAhead.input = input_;
    readAhead.ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE thread = readAhead.ready != nullptr ? CreateThread(nullptr, 0, ReadInput, nullptr, 0, nullptr) : nullptr;
    if (thread == nullptr) {
      ended_ = true;
    } else {
      CloseHandle(thread);
    }
  }
  CatchEndingEvents();
}

void WindowsKeyboard::Restore() {
  if (!started_) return;
  if (console_) RestoreConsoleMode(input_);
  ReleaseEndingEvents();
  started_ = false;
}

int WindowsKeyboard::PendingSignal() { return EndingSignal(); }

void WindowsKeyboard::TakeReadBytes() {
  AcquireSRWLockExclusive(&readAhead.lock);
  for (char byte : readAhead.bytes) pending_.emplace_back(1, byte);
  readAhead.bytes.clear();
  if (readAhead.ended) ended_ = true;
  if (!readAhead.ended) ResetEvent(readAhead.ready);
  ReleaseSRWLockExclusive(&readAhead.lock);
}

void WindowsKeyboard::ReadConsoleKeys(bool stopAtFirst) {
  for (;;) {
    DWORD waiting = 0;
    if (!GetNumberOfConsoleInputEvents(input_, &waiting) || waiting == 0) return;
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!ReadConsoleInputW(input_, &record, 1, &got) || got == 0) return;
    if (record.EventType != KEY_EVENT) continue;
    const TranslatedKey key = TranslateConsoleKey(EventOf(record.Event.KeyEvent));
    if (key.kind != TranslatedKey::Kind::kKey) continue;
    const WORD repeats = record.Event.KeyEvent.wRepeatCount == 0 ? 1 : record.Event.KeyEvent.wRepeatCount;
    for (WORD i = 0; i < repeats; ++i) pending_.push_back(key.key);
    if (stopAtFirst) return;
  }
}

std::optional<std::string> WindowsKeyboard::TakeKey() {
  if (pending_.empty()) {
    if (console_) {
      ReadConsoleKeys(true);
    } else if (readerStarted) {
      TakeReadBytes();
    }
  }
  if (pending_.empty()) return std::nullopt;
  std::string key = std::move(pending_.front());
  pending_.pop_front();
  return key;
}

void WindowsKeyboard::WaitForInput(long timeoutMs) {
  HANDLE handles[2] = {static_cast<HANDLE>(WakeEvent()), console_ ? input_ : readAhead.ready};
  const DWORD count = ended_ || handles[1] == nullptr ? 1 : 2;
  const DWORD result = WaitForMultipleObjects(count, handles, FALSE, timeoutMs < 0 ? INFINITE : static_cast<DWORD>(timeoutMs));
  // A console that can no longer be waited on gives no more keys.
  if (result == WAIT_FAILED) ended_ = true;
}

bool WindowsKeyboard::ConsoleKeyWaiting() {
  for (;;) {
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!PeekConsoleInputW(input_, &record, 1, &got) || got == 0) return false;
    if (record.EventType == KEY_EVENT) {
      const TranslatedKey key = TranslateConsoleKey(EventOf(record.Event.KeyEvent));
      // The key stays in the console's buffer, for the next poll or for the shell.
      if (key.kind == TranslatedKey::Kind::kKey) return true;
      ReadConsoleInputW(input_, &record, 1, &got);
      if (key.kind == TranslatedKey::Kind::kModifier) return true;
    } else {
      ReadConsoleInputW(input_, &record, 1, &got);
    }
  }
}

std::string WindowsKeyboard::Poll() {
  Start();
  if (EndingSignal() != 0) return "";
  return TakeKey().value_or("");
}

KeyEvent WindowsKeyboard::WaitKey() {
  Start();
  for (;;) {
    if (const int signal = EndingSignal()) return {KeyEvent::Kind::kSignal, "", signal};
    if (std::optional<std::string> key = TakeKey()) return {KeyEvent::Kind::kKey, std::move(*key), 0};
    if (ended_) return {KeyEvent::Kind::kEndOfInput, "", 0};
    WaitForInput(-1);
  }
}

void WindowsKeyboard::SleepOneSecond() {
  Start();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (;;) {
    if (!pending_.empty() || EndingSignal() != 0) return;
    if (console_) {
      if (ConsoleKeyWaiting()) return;
    } else if (readerStarted && !ended_) {
      // Other input is taken now, so that its end is told apart from a key.
      TakeReadBytes();
      if (!pending_.empty()) return;
    }
    const long remaining = RemainingMs(deadline);
    if (remaining == 0) return;
    WaitForInput(remaining);
  }
}

}  // namespace zymbles
