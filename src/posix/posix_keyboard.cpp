// Keys from standard input: the terminal's bytes through the key decoder, or each byte a key.
#include "posix/posix_keyboard.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "posix/errno_mapping.h"
#include "posix/wait_for_input.h"
#include "services/deadline.h"
#include "services/key_decoder.h"
#include "services/key_reading.h"

namespace zymbles {
namespace {

void Pause(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

// A failed call's errno, sorted for the rule in services/key_reading.h.
KeyCallResult FailedCall(int failure) {
  if (failure == EINTR) return {KeyCallResult::Kind::kInterrupted};
  if (failure == EAGAIN || failure == EWOULDBLOCK || failure == ENOMEM) return {KeyCallResult::Kind::kBusy};
  return {KeyCallResult::Kind::kFailed, ErrorNumberForErrno(failure), std::strerror(failure)};
}

struct Readiness {
  bool input = false;  // fd has input, its end, or an error: a read will tell which
  bool woken = false;  // a signal came (the wake pipe is drained)
};

// Whether a wait watches the signals' wake pipe too, or leaves its byte for the wait after it.
enum class WakePipe { kWatched, kLeftForLater };

// The one wait: up to timeoutMs (-1: no limit) for input on fd (left out when negative) or,
// as asked, a byte in the wake pipe. A signal or a passing failure ends it early with nothing
// ready; the callers loop.
Readiness Await(int fd, SignalWatch& signals, WakePipe wake, int timeoutMs) {
  const int fds[2] = {fd, wake == WakePipe::kWatched ? signals.WakeFd() : -1};
  bool readable[2] = {false, false};
  const KeyCallResult result =
      WaitForInput(fds, readable, 2, timeoutMs) < 0 ? FailedCall(errno) : KeyCallResult{KeyCallResult::Kind::kDone};
  if (NextKeyStep(result, Pause) != KeyStep::kGoOn) return {};
  const Readiness ready{fd >= 0 && readable[0], fds[1] >= 0 && readable[1]};
  if (ready.woken) signals.DrainWake();
  return ready;
}

}  // namespace

void PosixKeyboard::StartInput() {
  if (started_) {
    mode_.Enter();
    return;
  }
  signals_.Start();
  started_ = true;
  terminal_ = mode_.IsTerminal();
  mode_.Enter();
}

int PosixKeyboard::Restore() {
  const int failure = mode_.Restore();
  if (!started_) return failure;
  signals_.Stop();
  started_ = false;
  return failure;
}

bool PosixKeyboard::TakeResumed() {
  bool resumed = false;
  if (signals_.TakeStopRequest()) {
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
    signals_.TakeContinued();
    resumed = true;
  }
  if (signals_.TakeContinued()) {
    // Stopped by some other signal: the modes may have been changed meanwhile.
    mode_.Restore();
    mode_.Enter();
    resumed = true;
  }
  return resumed;
}

bool PosixKeyboard::ReadOneByte(int timeoutMs) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!ended_) {
    if (Await(fd_, signals_, WakePipe::kLeftForLater, RemainingMs(deadline)).input) {
      char byte;
      const ssize_t got = read(fd_, &byte, 1);
      if (got == 1) {
        pending_ += byte;
        return true;
      }
      const int failure = errno;
      // EIO from a terminal: it is gone (or refuses this process for good), as when it hangs up.
      const KeyCallResult result = got == 0                        ? KeyCallResult{KeyCallResult::Kind::kEnded}
                                   : failure == EIO && terminal_ ? KeyCallResult{KeyCallResult::Kind::kHungUp}
                                                                 : FailedCall(failure);
      const KeyStep step = NextKeyStep(result, Pause);
      if (step == KeyStep::kHangUp) signals_.NoteHangUp();
      if (step == KeyStep::kEnd || step == KeyStep::kHangUp) ended_ = true;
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
  return TakeTerminalKey(pending_, ended_ ? MoreBytes::kNone : MoreBytes::kMayFollow,
                         [this](int timeoutMs) { return ReadOneByte(timeoutMs); });
}

bool PosixKeyboard::InputWaiting() { return !ended_ && Await(fd_, signals_, WakePipe::kLeftForLater, 0).input; }

void PosixKeyboard::AwaitInputOrSignal(int timeoutMs) {
  Await(ended_ ? -1 : fd_, signals_, WakePipe::kWatched, timeoutMs);
}

}  // namespace zymbles
