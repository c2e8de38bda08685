// What a Windows program's main asks of the system besides the four services.
#include "windows/system_services.h"

#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <iostream>

#include <string>

#include "errors/run_error.h"
#include "services/terminal_console.h"
#include "windows/win32_errors.h"
#include "windows/write_all.h"

namespace zymbles {
namespace {

constexpr DWORD kAnswerWaitMs = 500;
constexpr WORD kVkF3 = 0x72;
constexpr DWORD kKeptRecords = 64;

[[noreturn]] void RaiseInputError(DWORD code) {
  const Win32Failure failure = FailureForWin32(code);
  throw RunError(failure.number, failure.reason, FailedStream::kStandardInput);
}

// Puts records read ahead back into the console's input, in their order; a failure is raised,
// since the keys typed ahead would be lost.
void PutBack(HANDLE input, const INPUT_RECORD* records, DWORD count) {
  DWORD written = 0;
  if (count > 0 && !WriteConsoleInputW(input, records, count, &written)) RaiseInputError(GetLastError());
}

// Asks the console where the cursor is (CSI 6 n): true when the answer comes within
// kAnswerWaitMs, as the characters CSI row ; column R or as the key F3 that a console reading
// a terminal's bytes (wine's) makes of them. Records read meanwhile that are no part of the
// answer are put back, so no key typed ahead is lost.
bool CursorQueryAnswered(HANDLE output, HANDLE input) {
  if (!IsConsoleHandle(input) || !WriteAllTo(output, CursorQuerySequence())) return false;
  INPUT_RECORD others[kKeptRecords];
  DWORD otherCount = 0;
  bool answered = false;
  CursorAnswer answer;
  bool inAnswer = false;
  const DWORD start = GetTickCount();
  while (!answered) {
    const DWORD waited = GetTickCount() - start;
    if (waited >= kAnswerWaitMs || WaitForSingleObject(input, kAnswerWaitMs - waited) != WAIT_OBJECT_0) break;
    INPUT_RECORD record{};
    DWORD got = 0;
    if (!ReadConsoleInputW(input, &record, 1, &got)) {
      PutBack(input, others, otherCount);
      RaiseInputError(GetLastError());
    }
    if (got == 0) break;
    bool part = false;
    if (record.EventType == KEY_EVENT) {
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      if (!inAnswer && key.wVirtualKeyCode == kVkF3) {
        part = true;
        answered = key.bKeyDown != 0;
      } else if (key.bKeyDown != 0) {
        const CursorAnswer::Step step = answer.Take(static_cast<char32_t>(key.uChar.UnicodeChar));
        part = step != CursorAnswer::Step::kOther;
        inAnswer = step == CursorAnswer::Step::kPart;
        answered = step == CursorAnswer::Step::kComplete;
      } else {
        part = inAnswer;  // the releases of the answer's keys
      }
    }
    if (!part && otherCount < kKeptRecords) others[otherCount++] = record;
  }
  PutBack(input, others, otherCount);
  return answered;
}

// Whether the console on output reads the cursor sequences (its virtual-terminal mode set):
// first it is asked to put the cursor where it is, which a console that reads the sequence
// does and one that shows it as text does not; where the console's own idea of the cursor
// cannot tell (wine's console on a terminal passes the sequences on without reading them),
// the cursor-position query decides. What a console showed as text is blanked again.
bool CursorSequencesAreRead(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO before{};
  if (!GetConsoleScreenBufferInfo(output, &before)) return false;
  const COORD cursor = before.dwCursorPosition;
  if (cursor.Y < before.srWindow.Top || cursor.Y > before.srWindow.Bottom) return false;
  const std::string move = CursorToSequence(cursor.Y - before.srWindow.Top + 1, cursor.X - before.srWindow.Left + 1);
  if (!WriteAllTo(output, move)) return false;
  CONSOLE_SCREEN_BUFFER_INFO after{};
  if (!GetConsoleScreenBufferInfo(output, &after)) return false;
  if (after.dwCursorPosition.X == cursor.X && after.dwCursorPosition.Y == cursor.Y) return true;
  if (CursorQueryAnswered(output, GetStdHandle(STD_INPUT_HANDLE))) return true;
  if (!GetConsoleScreenBufferInfo(output, &after)) return false;
  const long shown = (after.dwCursorPosition.Y - cursor.Y) * static_cast<long>(before.dwSize.X) +
                     (after.dwCursorPosition.X - cursor.X);
  DWORD blanked = 0;
  if (shown > 0) FillConsoleOutputCharacterW(output, L' ', static_cast<DWORD>(shown), cursor, &blanked);
  SetConsoleCursorPosition(output, cursor);
  return false;
}

}  // namespace

SystemStreams::SystemStreams() {
  for (FILE* stream : {stdin, stdout, stderr}) _setmode(_fileno(stream), _O_BINARY);
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  const HANDLE errors = GetStdHandle(STD_ERROR_HANDLE);
  if (IsConsoleHandle(output) || IsConsoleHandle(errors)) UseUtf8OutputCodePage();
  if (IsConsoleHandle(output)) {
    output_.emplace(output);
    previousOutput_ = std::cout.rdbuf(&*output_);
  }
  if (IsConsoleHandle(errors)) {
    errors_.emplace(errors);
    previousErrors_ = std::cerr.rdbuf(&*errors_);
  }
  RestoreModesOnEndingEvents();
}

SystemStreams::~SystemStreams() {
  std::cout.flush();
  std::cerr.flush();
  if (previousOutput_ != nullptr) std::cout.rdbuf(previousOutput_);
  if (previousErrors_ != nullptr) std::cerr.rdbuf(previousErrors_);
  std::fflush(stdout);
  std::fflush(stderr);
  RestoreConsoleModes();
}

void WriteToStandardError(std::string_view text) { WriteAllTo(GetStdHandle(STD_ERROR_HANDLE), text); }

void EndAsSignalled(int signalNumber) { EndProcessAsSignalled(signalNumber); }

bool SystemServices::RestoreTerminal() {
  keyboard.Restore();
  const unsigned long failure = ConsoleRestoreFailure();
  if (failure == 0) return true;
  // As the POSIX build tells a terminal it could not set back.
  std::string message = "zymbles: could not restore the terminal's settings: ";
  message += FailureForWin32(failure).reason;
  message += "\n";
  WriteToStandardError(message);
  return false;
}

MenuTerminal MenuTerminalKind() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD mode = 0;
  if (!IsConsoleHandle(output) || !GetConsoleMode(output, &mode)) return MenuTerminal::kNotATerminal;
  // Set it, read it back, and see it work: some consoles take the mode and ignore it.
  const DWORD wanted = mode | ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING;
  DWORD now = 0;
  const bool read = SetConsoleMode(output, wanted) && GetConsoleMode(output, &now) &&
                    (now & ENABLE_VIRTUAL_TERMINAL_PROCESSING) != 0 && CursorSequencesAreRead(output);
  if (!SetConsoleMode(output, mode)) {
    WriteToStandardError(std::string("zymbles: could not restore the terminal's settings: ") +
                         FailureForWin32(GetLastError()).reason + "\n");
  }
  return read ? MenuTerminal::kUsable : MenuTerminal::kNoCursorSequences;
}

}  // namespace zymbles
