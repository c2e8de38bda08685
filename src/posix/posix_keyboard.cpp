// Keys from standard input: the terminal's bytes through the key decoder, or each byte a key.
#include "posix/posix_keyboard.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <time.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include "errors/run_error.h"
#include "posix/errno_mapping.h"
#include "posix/key_decoder.h"
#include "posix/wait_for_input.h"
#include "services/deadline.h"

namespace zymbles {
namespace {

// How long the rest of a sequence may take after its first bytes (a lone Escape waits this long).
constexpr int kSequenceWaitMs = 75;

// Set by the handlers, read by the waits. The handlers also write a byte into the wake pipe,
// so a signal that comes just before a wait begins still ends it.
volatile sig_atomic_t endSignal = 0;
volatile sig_atomic_t stopRequested = 0;
volatile sig_atomic_t continued = 0;
int wakeRead = -1;
int wakeWrite = -1;

struct Caught {
  int number;
  struct sigaction previous;
  bool installed;
};
Caught caught[] = {{SIGINT, {}, false}, {SIGTERM, {}, false}, {SIGHUP, {}, false},
                   {SIGTSTP, {}, false}, {SIGCONT, {}, false}};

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

void DrainWakePipe() {
  char bytes[64];
  while (read(wakeRead, bytes, sizeof bytes) > 0) {
  }
}

[[noreturn]] void RaiseInputError(int failure) {
  throw RunError(ErrorNumberForErrno(failure), std::strerror(failure), FailedStream::kStandardInput);
}

// Failures that pass: the call is tried again after this pause, so a retry never spins.
constexpr long kRetryPauseNs = 10'000'000;

bool Transient(int failure) { return failure == EAGAIN || failure == EWOULDBLOCK || failure == ENOMEM; }

void PauseBeforeRetry() {
  const struct timespec pause {0, kRetryPauseNs};
  nanosleep(&pause, nullptr);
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

// The pipe the handlers write to; without it a signal could come unseen, so a failure ends the run.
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

struct Readiness {
  bool input = false;  // fd has input, its end, or an error: a read will tell which
  bool woken = false;  // a signal came (the wake pipe is drained)
};

// The one wait: up to timeoutMs (-1: no limit) for input on fd or a byte in the wake pipe
// (either is left out when negative). A signal or a transient failure ends it early with
// nothing ready; the callers loop.
Readiness AwaitInput(int fd, int wakeFd, int timeoutMs) {
  const int fds[2] = {fd, wakeFd};
  bool readable[2] = {false, false};
  if (WaitForInput(fds, readable, 2, timeoutMs) < 0) {
    const int failure = errno;
    if (failure == EINTR) return {};
    if (!Transient(failure)) RaiseInputError(failure);
    PauseBeforeRetry();
    return {};
  }
  Readiness ready{fd >= 0 && readable[0], wakeFd >= 0 && readable[1]};
  if (ready.woken) DrainWakePipe();
  return ready;
}

}  // namespace

void PosixKeyboard::Start() {
  if (started_) {
    mode_.Enter();
    return;
  }
  if (wakeRead < 0) OpenWakePipe();
  started_ = true;
  terminal_ = mode_.IsTerminal();
  for (Caught& entry : caught) InstallHandler(entry);
  mode_.Enter();
}

int PosixKeyboard::Restore() {
  const int failure = mode_.Restore();
  if (!started_) return failure;
  for (Caught& entry : caught) {
    if (entry.installed) sigaction(entry.number, &entry.previous, nullptr);
    entry.installed = false;
  }
  started_ = false;
  return failure;
}

int PosixKeyboard::PendingSignal() { return endSignal; }

bool PosixKeyboard::ResumedAfterStop() {
  bool resumed = false;
  if (stopRequested) {
    stopRequested = 0;
    if (suspendHook_) suspendHook_();
    const bool wasActive = mode_.Active();
    mode_.Restore();
    // Stop the way Ctrl-Z stops a program that does not catch it; this returns on continuing.
    struct sigaction stopDefault {};
    stopDefault.sa_handler = SIG_DFL;
    sigemptyset(&stopDefault.sa_mask);
    struct sigaction ours {};
    sigaction(SIGTSTP, &stopDefault, &ours);
    raise(SIGTSTP);
    sigaction(SIGTSTP, &ours, nullptr);
    if (wasActive) mode_.Enter();
    continued = 0;
    resumed = true;
  }
  if (continued) {
    // Stopped by some other signal: the modes may have been changed meanwhile.
    continued = 0;
    mode_.Restore();
    mode_.Enter();
    resumed = true;
  }
  return resumed;
}

bool PosixKeyboard::ReadOneByte(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!ended_) {
    // Without the wake pipe: its byte must stay for the wait that follows.
    if (AwaitInput(fd_, -1, RemainingMs(deadline)).input) {
      char byte;
      const ssize_t got = read(fd_, &byte, 1);
      if (got == 1) {
        pending_ += byte;
        return true;
      }
      const int failure = errno;
      if (got == 0) {
        ended_ = true;
      } else if (failure == EIO && terminal_) {
        // The terminal is gone (or refuses this process for good): as when it hangs up.
        ended_ = true;
        if (endSignal == 0) endSignal = SIGHUP;
      } else if (Transient(failure)) {
        PauseBeforeRetry();
      } else if (failure != EINTR) {
        RaiseInputError(failure);
      }
    }
    if (RemainingMs(deadline) == 0) break;
  }
  return false;
}

std::optional<std::string> PosixKeyboard::TakeKey() {
  if (pending_.empty() && !ReadOneByte(0)) return std::nullopt;
  if (!terminal_) {
    std::string key = pending_.substr(0, 1);
    pending_.erase(0, 1);
    return key;
  }
  std::optional<DecodedKey> decoded;
  while (!(decoded = DecodeKey(pending_, ended_))) {
    if (!ReadOneByte(kSequenceWaitMs)) decoded = DecodeKey(pending_, true);
    if (decoded) break;
  }
  pending_.erase(0, decoded->consumed);
  return std::move(decoded->key);
}

std::string PosixKeyboard::Poll() {
  Start();
  ResumedAfterStop();
  if (endSignal) return "";
  return TakeKey().value_or("");
}

KeyEvent PosixKeyboard::WaitKey() {
  Start();
  for (;;) {
    if (endSignal) return {KeyEvent::Kind::kSignal, "", endSignal};
    if (ResumedAfterStop()) return {KeyEvent::Kind::kResumed, "", 0};
    if (std::optional<std::string> key = TakeKey()) return {KeyEvent::Kind::kKey, std::move(*key), 0};
    if (endSignal) continue;
    if (ended_) return {KeyEvent::Kind::kEndOfInput, "", 0};
    AwaitInput(fd_, wakeRead, -1);
  }
}

void PosixKeyboard::SleepOneSecond() {
  Start();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (;;) {
    if (!pending_.empty() || endSignal) return;
    ResumedAfterStop();
    const int remaining = RemainingMs(deadline);
    if (remaining == 0) return;
    if (AwaitInput(ended_ ? -1 : fd_, wakeRead, remaining).input) {
      // A terminal keeps the key that ended the sleep, for the next poll or for the shell.
      if (terminal_) return;
      // Other input is read now, so that its end is told apart from a key.
      if (ReadOneByte(0)) return;
    }
  }
}

}  // namespace zymbles
