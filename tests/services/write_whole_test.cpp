// The one write loop: short writes continued, interruptions retried, no progress and failures ended.
#include "services/write_whole.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "support/scripted_write.h"

namespace zymbles {
namespace {

using Kind = PieceWritten::Kind;

// The text has 14 characters. The script takes 3 and then 1, each followed by an interruption, so
// the fifth call finds 10 left and writes them with the script used up. Through std::ref the loop
// works on this very object, whose out and calls are read afterwards.
TEST(WriteWhole, ShortWritesAndInterruptionsGoOnUntilAllIsWritten) {
  ScriptedWrite write({{Kind::kWritten, 3}, {Kind::kInterrupted}, {Kind::kWritten, 1}, {Kind::kInterrupted}});
  bool noProgress = false;
  const std::string text = "Current Zymble";
  EXPECT_TRUE(WriteWhole(text.data(), text.size(), std::ref(write), [&] { noProgress = true; }));
  EXPECT_EQ(write.out, text);
  EXPECT_EQ(write.calls, 5u);
  EXPECT_FALSE(noProgress);
}

TEST(WriteWhole, AFailureOrAWriteOfNothingEndsIt) {
  const std::string text = "abcdef";
  ScriptedWrite failing({{Kind::kWritten, 2}, {Kind::kFailed}});
  bool noProgress = false;
  EXPECT_FALSE(WriteWhole(text.data(), text.size(), std::ref(failing), [&] { noProgress = true; }));
  EXPECT_EQ(failing.out, "ab");
  EXPECT_FALSE(noProgress) << "the platform's own error stays";

  // Four of the six bytes go out, then a write reports success with 0 bytes. Trying again could go
  // on for ever, so the loop must stop at the second call and say so through the callback.
  // noProgress is still false here, so only this run can set it.
  ScriptedWrite stuck({{Kind::kWritten, 4}, {Kind::kWritten, 0}});
  EXPECT_FALSE(WriteWhole(text.data(), text.size(), std::ref(stuck), [&] { noProgress = true; }));
  EXPECT_EQ(stuck.calls, 2u);
  EXPECT_TRUE(noProgress);
}

}  // namespace
}  // namespace zymbles
