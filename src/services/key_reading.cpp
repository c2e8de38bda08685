// The rule for reading keys: what each outcome of a call for the keys leads to.
#include "services/key_reading.h"

#include "errors/run_error.h"

namespace zymbles {

KeyStep NextKeyStep(const KeyCallResult& result, void (*pause)(int milliseconds)) {
  switch (result.kind) {
    case KeyCallResult::Kind::kDone: return KeyStep::kGoOn;
    case KeyCallResult::Kind::kEnded: return KeyStep::kEnd;
    case KeyCallResult::Kind::kHungUp: return KeyStep::kHangUp;
    case KeyCallResult::Kind::kInterrupted: return KeyStep::kAskAgain;
    case KeyCallResult::Kind::kBusy:
      pause(kKeyRetryPauseMs);
      return KeyStep::kAskAgain;
    case KeyCallResult::Kind::kFailed: break;
  }
  throw RunError(result.errorNumber, result.reason, FailedStream::kStandardInput);
}

}  // namespace zymbles
