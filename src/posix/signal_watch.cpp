// The process's signal handlers: flags and a byte in the wake pipe, nothing more.
#include "posix/signal_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "errors/run_error.h"
#include "posix/errno_mapping.h"

namespace zymbles {
namespace {

// Written by the handlers, read and cleared on the main thread.
volatile sig_atomic_t endSignal = 0;
volatile sig_atomic_t stopRequested = 0;
volatile sig_atomic_t continued = 0;
volatile sig_atomic_t resized = 0;
int wakeRead = -1;
int wakeWrite = -1;

struct Caught {
  int number;
  struct sigaction previous;
  bool installed;
};
Caught caught[] = {{SIGINT, {}, false},  {SIGTERM, {}, false}, {SIGHUP, {}, false}, {SIGQUIT, {}, false},
                   {SIGTSTP, {}, false}, {SIGCONT, {}, false}, {SIGWINCH, {}, false}};

void Wake() {
  const int savedErrno = errno;
  if (wakeWrite >= 0) {
    const char byte = 0;
    [[maybe_unused]] const ssize_t ignored = write(wakeWrite, &byte, 1);
  }
  errno = savedErrno;
}

void OnSignal(int number) {
  if (number == SIGTSTP) {
    stopRequested = 1;
  } else if (number == SIGCONT) {
    continued = 1;
  } else if (number == SIGWINCH) {
    resized = 1;
  } else if (endSignal == 0) {
    endSignal = number;
  }
  Wake();
}

void InstallHandler(Caught& entry) {
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait for input ends at once
  entry.installed = false;
  if (sigaction(entry.number, nullptr, &entry.previous) != 0) return;
  if (entry.previous.sa_handler == SIG_IGN) return;
  entry.installed = sigaction(entry.number, &action, nullptr) == 0;
}

[[noreturn]] void RaiseInputError(int failure) {
  throw RunError(ErrorNumberForErrno(failure), std::strerror(failure), FailedStream::kStandardInput);
}

// Moves fd above the standard streams, closing the original: with a standard stream closed,
// the pipe would take its number, and the keys would then be awaited from the pipe.
// Returns the new descriptor, or -1 with errno set.
int AboveStandardStreams(int fd) {
  if (fd > STDERR_FILENO) return fd;
  const int moved = fcntl(fd, F_DUPFD, STDERR_FILENO + 1);
  const int failure = errno;
  close(fd);
  errno = failure;
  return moved;
}

bool SetFlags(int fd) {
  const int status = fcntl(fd, F_GETFL);
  return status >= 0 && fcntl(fd, F_SETFL, status | O_NONBLOCK) == 0 && fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

void OpenWakePipe() {
  int fds[2];
  if (pipe(fds) != 0) RaiseInputError(errno);
  int failure = 0;
  for (int& fd : fds) {
    fd = AboveStandardStreams(fd);
    if (fd < 0 && failure == 0) failure = errno;
  }
  for (int fd : fds) {
    if (failure == 0 && !SetFlags(fd)) failure = errno;
  }
  if (failure != 0) {
    for (int fd : fds) {
      if (fd >= 0) close(fd);
    }
    RaiseInputError(failure);
  }
  wakeRead = fds[0];
  wakeWrite = fds[1];
}

}  // namespace

SignalWatch::~SignalWatch() { Stop(); }

void SignalWatch::Start() {
  if (installed_) return;
  if (wakeRead < 0) OpenWakePipe();
  for (Caught& entry : caught) InstallHandler(entry);
  installed_ = true;
}

void SignalWatch::Stop() {
  if (!installed_) return;
  for (Caught& entry : caught) {
    if (entry.installed) sigaction(entry.number, &entry.previous, nullptr);
    entry.installed = false;
  }
  installed_ = false;
}

int SignalWatch::EndSignal() const { return endSignal; }

void SignalWatch::NoteHangUp() {
  if (endSignal == 0) endSignal = SIGHUP;
}

bool SignalWatch::TakeStopRequest() {
  const bool requested = stopRequested != 0;
  stopRequested = 0;
  return requested;
}

bool SignalWatch::TakeContinued() {
  const bool wasContinued = continued != 0;
  continued = 0;
  return wasContinued;
}

bool SignalWatch::TakeResized() {
  const bool wasResized = resized != 0;
  resized = 0;
  return wasResized;
}

int SignalWatch::WakeFd() const { return wakeRead; }

void SignalWatch::DrainWake() {
  char bytes[64];
  while (read(wakeRead, bytes, sizeof bytes) > 0) {
  }
}

}  // namespace zymbles
