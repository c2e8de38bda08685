// Keys from standard input: the terminal's bytes through the key decoder, or each byte a key.
#include "posix/posix_keyboard.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "posix/key_decoder.h"
#include "posix/wait_for_input.h"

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
  action.sa_flags = 0;  // no SA_RESTART: a wait in poll() ends at once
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

bool OpenWakePipe() {
  int fds[2];
  if (pipe(fds) != 0) return false;
  for (int& fd : fds) {
    // With a standard stream closed the pipe would take its number, and the keys would
    // then be awaited from the pipe: keep it above them.
    if (fd <= STDERR_FILENO) {
      const int moved = fcntl(fd, F_DUPFD, STDERR_FILENO + 1);
      close(fd);
      fd = moved;
    }
  }
  if (fds[0] < 0 || fds[1] < 0) {
    for (int fd : fds) {
      if (fd >= 0) close(fd);
    }
    return false;
  }
  for (int fd : fds) {
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    fcntl(fd, F_SETFD, FD_CLOEXEC);
  }
  wakeRead = fds[0];
  wakeWrite = fds[1];
  return true;
}

int RemainingMs(std::chrono::steady_clock::time_point deadline) {
  const auto left = deadline - std::chrono::steady_clock::now();
  if (left <= std::chrono::steady_clock::duration::zero()) return 0;
  // Round up, so a wait never ends a little before its time.
  return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(left).count());
}

}  // namespace

void PosixKeyboard::Start() {
  if (started_) {
    mode_.Enter();
    return;
  }
  started_ = true;
  terminal_ = mode_.IsTerminal();
  if (wakeRead < 0) OpenWakePipe();
  for (Caught& entry : caught) InstallHandler(entry);
  mode_.Enter();
}

void PosixKeyboard::Restore() {
  mode_.Restore();
  if (!started_) return;
  for (Caught& entry : caught) {
    if (entry.installed) sigaction(entry.number, &entry.previous, nullptr);
    entry.installed = false;
  }
  started_ = false;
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
  if (ended_) return false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  bool readable = false;
  int ready;
  while ((ready = WaitForInput(&fd_, &readable, 1, RemainingMs(deadline))) < 0 && errno == EINTR) {
  }
  if (ready <= 0) return false;
  char byte;
  ssize_t got;
  while ((got = read(fd_, &byte, 1)) < 0 && errno == EINTR) {
  }
  if (got <= 0) {
    // The end of the input, a hang-up or a read error: no key will come from here.
    ended_ = true;
    return false;
  }
  pending_ += byte;
  return true;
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
    if (ended_) return {KeyEvent::Kind::kEndOfInput, "", 0};
    const int fds[2] = {fd_, wakeRead};
    bool readable[2] = {false, false};
    const int count = wakeRead >= 0 ? 2 : 1;
    if (WaitForInput(fds, readable, count, -1) < 0 && errno != EINTR) {
      ended_ = true;
      continue;
    }
    if (count == 2 && readable[1]) DrainWakePipe();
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
    const int fds[2] = {wakeRead, fd_};
    bool readable[2] = {false, false};
    const int count = ended_ ? 1 : 2;
    const int ready = WaitForInput(fds, readable, count, remaining);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (readable[0]) DrainWakePipe();
    if (count == 2 && readable[1]) {
      // A terminal keeps the key that ended the sleep, for the next poll or for the shell.
      if (terminal_) return;
      // Other input is read now, so that its end is told apart from a key.
      if (ReadOneByte(0)) return;
    }
  }
}

}  // namespace zymbles
