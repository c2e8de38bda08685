// The process's signal handlers: flags and a byte in the wake pipe, nothing more.
#include "posix/signal_watch.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "errors/run_error.h"
#include "posix/errno_mapping.h"

namespace zymbles {
namespace {

// Catches the ending and keyboard signals and turns them into flags that ordinary code takes
// later, with a byte in a pipe to wake a wait. Start opens the pipe if there is none, publishes
// the object in reported_ and then installs OnSignal, which finds the object through that pointer.
// Stop restores the earlier actions before it withdraws the pointer; the pipe stays open for
// another Start until the destructor closes it. A separate hold object blocks the ending signals
// while it lives.
[[noreturn]] void RaiseInputError(int failure) {
  throw RunError(ErrorNumberForErrno(failure), std::strerror(failure), FailedStream::kStandardInput);
}

// Moves fd above the standard streams, closing the original: with a standard stream closed,
// the pipe would take its number, and the keys would then be awaited from the pipe.
// Returns the new descriptor, or -1 with errno set.
int AboveStandardStreams(int fd) {
  if (fd > STDERR_FILENO) return fd;
  // Picks the lowest free number from 3 up: a pipe end that got 0 while 3 is in use moves to 4.
  const int moved = fcntl(fd, F_DUPFD, STDERR_FILENO + 1);
  const int failure = errno;
  close(fd);
  // close may change errno, and the caller needs the reason fcntl failed.
  errno = failure;
  return moved;
}

// Non-blocking, so that a full pipe cannot hang the handler and DrainWake stops once the pipe is
// empty.
bool SetFlags(int fd) {
  const int status = fcntl(fd, F_GETFL);
  return status >= 0 && fcntl(fd, F_SETFL, status | O_NONBLOCK) == 0 && fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

}  // namespace

static_assert(std::atomic<SignalWatch*>::is_always_lock_free, "the handlers read the pointer");
std::atomic<SignalWatch*> SignalWatch::reported_{nullptr};

SignalWatch::SignalWatch() {
  std::size_t i = 0;
  for (const int number : kEndingSignals) caught_[i++] = {number, {}, false};
  for (const int number : kKeyboardSignals) caught_[i++] = {number, {}, false};
}

SignalWatch::~SignalWatch() {
  Stop();
  if (wakeRead_ >= 0) close(wakeRead_);
  if (wakeWrite_ >= 0) close(wakeWrite_);
}

void SignalWatch::OnSignal(int number) {
  SignalWatch* const watch = reported_.load();
  if (watch == nullptr) return;
  if (number == SIGTSTP) {
    watch->stopRequested_ = 1;
  } else if (number == SIGCONT) {
    watch->continued_ = 1;
  } else if (number == SIGWINCH) {
    watch->resized_ = 1;
  } else if (watch->endSignal_ == 0) {
    // The first ending signal is kept; later ones do not replace it.
    watch->endSignal_ = number;
  }
  const int savedErrno = errno;
  const char byte = 0;
  // A full pipe makes this fail harmlessly, since the bytes already there wake the reader.
  [[maybe_unused]] const ssize_t ignored = write(watch->wakeWrite_, &byte, 1);
  errno = savedErrno;
}

bool SignalWatch::Take(volatile sig_atomic_t& flag) {
  const bool was = flag != 0;
  flag = 0;
  return was;
}

void SignalWatch::OpenWakePipe() {
  int fds[2];
  if (pipe(fds) != 0) RaiseInputError(errno);
  int failure = 0;
  for (int& fd : fds) {
    // A failed move has closed the original and leaves -1 here, so the cleanup below skips it.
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
  wakeRead_ = fds[0];
  wakeWrite_ = fds[1];
}

void SignalWatch::Start() {
  if (installed_) return;
  if (wakeRead_ < 0) OpenWakePipe();
  reported_.store(this);
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait for input ends at once
  for (Caught& entry : caught_) {
    entry.installed = false;
    if (sigaction(entry.number, nullptr, &entry.previous) != 0) continue;
    // A signal ignored from the start, as under nohup, stays ignored, and Stop leaves it alone.
    if (entry.previous.sa_handler == SIG_IGN) continue;
    entry.installed = sigaction(entry.number, &action, nullptr) == 0;
  }
  installed_ = true;
}

void SignalWatch::Stop() {
  if (!installed_) return;
  for (Caught& entry : caught_) {
    if (entry.installed) sigaction(entry.number, &entry.previous, nullptr);
    entry.installed = false;
  }
  SignalWatch* self = this;
  // Clears the pointer only if it still names this object, so a watch started later keeps its own.
  reported_.compare_exchange_strong(self, nullptr);
  installed_ = false;
}

void SignalWatch::NoteHangUp() {
  if (endSignal_ == 0) endSignal_ = SIGHUP;
}

void SignalWatch::DrainWake() {
  char bytes[64];
  while (read(wakeRead_, bytes, sizeof bytes) > 0) {
  }
}

PosixEndingSignalsHold::PosixEndingSignalsHold() {
  sigset_t ending;
  sigemptyset(&ending);
  for (const int signal : kEndingSignals) sigaddset(&ending, signal);
  // Saves the whole earlier mask, so that holds may nest: an inner one ending leaves the outer
  // one's signals blocked.
  sigprocmask(SIG_BLOCK, &ending, &previous_);
}

PosixEndingSignalsHold::~PosixEndingSignalsHold() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace zymbles
