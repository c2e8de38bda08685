// The rule for reading keys on every platform: only a true end of the input ends them.
#pragma once

namespace zymbles {

// What one system call that waits for or reads the keys gave, its failure sorted by the platform.
struct KeyCallResult {
  enum class Kind {
    kDone,         // it did what was asked: input ready, a byte read, or the time ran out
    kEnded,        // the input has ended for good (end of file, the writer of a pipe gone)
    kInterrupted,  // a signal broke it off (EINTR)
    kBusy,         // a shortage that passes (EAGAIN, ENOMEM): tried again after a pause
    kHungUp,       // the terminal itself is gone (EIO from it)
    kFailed,       // any other failure
  };
  Kind kind = Kind::kDone;
  int errorNumber = 0;           // kFailed: the numbered error (errors/error_numbers.h)
  const char* reason = nullptr;  // kFailed: the system's words, static text
};

enum class KeyStep {
  kGoOn,      // use what the call gave
  kAskAgain,  // nothing this time: the caller checks its signals and its deadline and calls again
  kEnd,       // no key will ever come
  kHangUp,    // no key will ever come, and the run ends as when the terminal hangs up (SIGHUP)
};

// How long a busy call waits before it is tried again, so that a retry never spins.
constexpr int kKeyRetryPauseMs = 10;

// The one decision after every call for the keys: kBusy sleeps kKeyRetryPauseMs through
// pause (the platform's sleep) and asks again; kFailed raises the RunError for standard input
// (FailedStream::kStandardInput) with the result's number and reason.
KeyStep NextKeyStep(const KeyCallResult& result, void (*pause)(int milliseconds));

}  // namespace zymbles
