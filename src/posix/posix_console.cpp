// Standard output and standard error as the terminal console's sink.
#include "posix/posix_console.h"

#include <langinfo.h>
#include <unistd.h>

#include <clocale>

#include <cerrno>
#include <cstring>

#include "errors/run_error.h"
#include "posix/errno_mapping.h"
#include "posix/terminal_mode.h"
#include "posix/write_all.h"

namespace zymbles {

bool PosixConsoleSink::WriteDisplay(std::string_view bytes) {
  if (WriteAll(displayFd_, bytes)) return true;
  failure_ = errno;
  return false;
}

void PosixConsoleSink::RaiseDisplayFailure() {
  // A reader that went away ends the run without a word, as SIGPIPE would have had it not
  // been ignored: the reason is left out for the trap to tell this case.
  if (failure_ == EPIPE) throw RunError(errors::kDeviceIoError, nullptr, FailedStream::kStandardOutput);
  throw RunError(ErrorNumberForErrno(failure_), std::strerror(failure_), FailedStream::kStandardOutput);
}

void PosixConsoleSink::WriteMessage(std::string_view bytes) { WriteAll(messageFd_, bytes); }

bool PosixConsoleSink::DisplayFollowsTheLocale() { return IsTerminalDescriptor(displayFd_); }

namespace {

const char* AskTheLibrary() {
  if (std::setlocale(LC_CTYPE, "") == nullptr) return nullptr;
  return nl_langinfo(CODESET);
}

}  // namespace

LibraryCodeSet PosixConsoleSink::CodeSetOfTheLibrary() { return AskTheLibrary; }

std::optional<ScreenSize> PosixConsoleSink::DisplaySize() { return SizeOfTerminal(displayFd_); }

}  // namespace zymbles
