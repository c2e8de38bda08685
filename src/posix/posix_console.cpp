// Standard output as the console: one buffer, one write per flush.
#include "posix/posix_console.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "services/numbers.h"
#include "errors/run_error.h"
#include "posix/errno_mapping.h"
#include "posix/terminal_mode.h"
#include "posix/write_all.h"

namespace zymbles {
namespace {

std::string Decimal(int value) { return TextForm(value).substr(1); }

}  // namespace

void PosixConsole::EncodeBuffer() {
  if (std::all_of(buffer_.begin(), buffer_.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return;
  if (!charset_) charset_ = isatty(displayFd_) == 1 ? LocaleCharset() : TerminalCharset::kUtf8;
  EncodeForTerminal(buffer_, *charset_);
}

void PosixConsole::Locate(int row, int column) {
  buffer_ += "\x1b[" + Decimal(row) + ';' + Decimal(column) + 'H';
}

void PosixConsole::ViewportAndClear() {
  // The scroll region homes the cursor; the clear then leaves it at row 1, column 1.
  buffer_ += "\x1b[1;25r\x1b[H\x1b[2J";
  viewportSet_ = true;
}

void PosixConsole::Flush() {
  if (buffer_.empty()) return;
  EncodeBuffer();
  const bool written = WriteAll(displayFd_, buffer_);
  const int failure = errno;
  buffer_.clear();
  if (written) return;
  // A reader that went away ends the run without a word, as SIGPIPE would have had it not
  // been ignored: the reason is left out for the trap to tell this case.
  if (failure == EPIPE) throw RunError(errors::kDeviceIoError, nullptr, FailedStream::kStandardOutput);
  throw RunError(ErrorNumberForErrno(failure), std::strerror(failure), FailedStream::kStandardOutput);
}

void PosixConsole::Message(std::string_view text) {
  if (!buffer_.empty()) {
    EncodeBuffer();
    WriteAll(displayFd_, buffer_);
    buffer_.clear();
  }
  WriteAll(messageFd_, text);
}

void PosixConsole::Release() {
  if (viewportSet_) {
    // Save the cursor, give the whole terminal back as the scroll region, put the cursor back.
    buffer_ += "\x1b" "7\x1b[r\x1b" "8";
    viewportSet_ = false;
  }
  if (!buffer_.empty()) {
    EncodeBuffer();
    WriteAll(displayFd_, buffer_);
    buffer_.clear();
  }
}

std::optional<ScreenSize> PosixConsole::Size() { return SizeOfTerminal(displayFd_); }

}  // namespace zymbles
