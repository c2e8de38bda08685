// The rule for reading keys: only a true end ends them, passing failures are asked again, others raised.
#include "services/key_reading.h"

#include <gtest/gtest.h>

#include "errors/run_error.h"

namespace zymbles {
namespace {

// Feeds NextKeyStep one call result at a time and compares the step it returns and the pauses it
// asks for. RecordPause takes the place of a real wait and adds to two counters shared by the
// tests, so a case must zero what it checks before its call.
int pausedMs = 0;
int pauses = 0;
void RecordPause(int milliseconds) {
  pausedMs += milliseconds;
  ++pauses;
}

TEST(KeyReading, EachOutcomeLeadsToItsStep) {
  using Kind = KeyCallResult::Kind;
  const struct {
    Kind kind;
    KeyStep step;
    int pauses;
  } cases[] = {
      {Kind::kDone, KeyStep::kGoOn, 0},       {Kind::kEnded, KeyStep::kEnd, 0},
      {Kind::kHungUp, KeyStep::kHangUp, 0},   {Kind::kInterrupted, KeyStep::kAskAgain, 0},
      {Kind::kBusy, KeyStep::kAskAgain, 1},
  };
  for (const auto& c : cases) {
    pauses = 0;
    pausedMs = 0;
    EXPECT_EQ(NextKeyStep({c.kind}, RecordPause), c.step) << static_cast<int>(c.kind);
    EXPECT_EQ(pauses, c.pauses) << static_cast<int>(c.kind);
    // The pause has a fixed length: kBusy adds one kKeyRetryPauseMs, while kInterrupted asks again
    // with a total of 0.
    EXPECT_EQ(pausedMs, c.pauses * kKeyRetryPauseMs) << static_cast<int>(c.kind);
  }
}

TEST(KeyReading, AFailureIsRaisedForStandardInputWithItsNumberAndReason) {
  static const char kReason[] = "Is a directory";
  pauses = 0;
  try {
    // A normal return would reach ADD_FAILURE. Pauses staying at 0 shows that the failure was not
    // waited on first.
    NextKeyStep({KeyCallResult::Kind::kFailed, errors::kPathFileAccessError, kReason}, RecordPause);
    ADD_FAILURE() << "no error raised";
  } catch (const RunError& error) {
    EXPECT_EQ(error.Number(), errors::kPathFileAccessError);
    EXPECT_STREQ(error.Reason(), kReason);
    EXPECT_EQ(error.Stream(), FailedStream::kStandardInput);
  }
  EXPECT_EQ(pauses, 0);
}

}  // namespace
}  // namespace zymbles
