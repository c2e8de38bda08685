// The terminal console: the escape sequences it writes, all of them here.
#include "services/terminal_console.h"

#include <algorithm>

#include "services/numbers.h"

namespace zymbles {
namespace {

// The only sequences the programs write (ECMA-48, and DEC's cursor save and restore, which
// every terminal emulator and the Windows console in virtual-terminal mode read):
//   CSI row ; column H   put the cursor at row, column (from 1)
//   CSI 1 ; 25 r         make rows 1 to 25 the scroll region (this homes the cursor)
//   CSI H                put the cursor at row 1, column 1
//   CSI 2 J              clear the screen
//   ESC 7, ESC 8         save the cursor, put it back
//   CSI r                make the whole screen the scroll region again
//   CSI 6 n              ask where the cursor is (only to try a console, before the menu)
constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kCursorQuery = "\x1b[6n";
constexpr std::string_view kViewportAndClear = "\x1b[1;25r\x1b[H\x1b[2J";
constexpr std::string_view kWholeScreenKeepingTheCursor = "\x1b" "7\x1b[r\x1b" "8";

}  // namespace

std::string CursorToSequence(int row, int column) {
  std::string sequence(kCsi);
  sequence += Decimal(row);
  sequence += ';';
  sequence += Decimal(column);
  sequence += 'H';
  return sequence;
}

std::string_view CursorQuerySequence() { return kCursorQuery; }

CursorAnswer::Step CursorAnswer::Take(char32_t character) {
  if (!started_) {
    started_ = character == U'\x1b';
    return started_ ? Step::kPart : Step::kOther;
  }
  if (character != U'R') return Step::kPart;
  started_ = false;
  return Step::kComplete;
}

void TerminalConsole::Locate(int row, int column) { buffer_ += CursorToSequence(row, column); }

void TerminalConsole::ViewportAndClear() {
  // The scroll region homes the cursor; the clear then leaves it at row 1, column 1.
  buffer_ += kViewportAndClear;
  viewportSet_ = true;
}

void TerminalConsole::EncodeBuffer() {
  if (std::all_of(buffer_.begin(), buffer_.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return;
  if (!charset_) charset_ = sink_.DisplayFollowsTheLocale() ? LocaleCharset() : TerminalCharset::kUtf8;
  EncodeForTerminal(buffer_, *charset_);
}

void TerminalConsole::Flush() {
  if (buffer_.empty()) return;
  EncodeBuffer();
  const bool written = sink_.WriteDisplay(buffer_);
  buffer_.clear();
  if (!written) sink_.RaiseDisplayFailure();
}

void TerminalConsole::WriteBufferQuietly() {
  if (buffer_.empty()) return;
  EncodeBuffer();
  sink_.WriteDisplay(buffer_);
  buffer_.clear();
}

void TerminalConsole::Message(std::string_view text) {
  WriteBufferQuietly();
  sink_.WriteMessage(text);
}

void TerminalConsole::Release() {
  if (viewportSet_) {
    buffer_ += kWholeScreenKeepingTheCursor;
    viewportSet_ = false;
  }
  WriteBufferQuietly();
  sink_.Released();
}

}  // namespace zymbles
