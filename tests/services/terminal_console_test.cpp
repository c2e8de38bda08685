// The terminal console: the bytes each call sends, in one write per flush, and its ways out.
#include "services/terminal_console.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "errors/run_error.h"
#include "support/recording_sink.h"

namespace zymbles {
namespace {

TEST(TerminalConsole, AScreenGoesOutInOneWriteWithItsSequences) {
  RecordingSink sink;
  TerminalConsole console(sink);
  console.ViewportAndClear();
  console.Locate(10, 3);
  console.Print("Caf\xc3\xa9");
  console.Locate(25, 80);
  // Nothing may reach the sink before the flush; the second flush below finds an empty buffer and
  // must not cause another write.
  EXPECT_EQ(sink.displayWrites, 0);
  console.Flush();
  EXPECT_EQ(sink.display, "\x1b[1;25r\x1b[H\x1b[2J\x1b[10;3H" "Caf\xc3\xa9\x1b[25;80H");
  EXPECT_EQ(sink.displayWrites, 1);
  console.Flush();
  EXPECT_EQ(sink.displayWrites, 1);
}

TEST(TerminalConsole, ReleaseGivesTheWholeScreenBackKeepingTheCursorOnlyAfterAViewport) {
  RecordingSink plain;
  TerminalConsole before(plain);
  before.Print("x");
  before.Release();
  EXPECT_EQ(plain.display, "x");
  EXPECT_EQ(plain.releases, 1);

  RecordingSink sink;
  TerminalConsole console(sink);
  console.ViewportAndClear();
  console.Flush();
  console.Release();
  console.Release();
  // Resetting the scroll region with ESC[r moves the cursor home, so ESC 7 saves its place first
  // and ESC 8 restores it. The sequences appear once although Release ran twice. The literal is
  // split after \x1b because a hex escape would take in the following 7 or 8 as a further digit.
  EXPECT_EQ(sink.display, "\x1b[1;25r\x1b[H\x1b[2J\x1b" "7\x1b[r\x1b" "8");
  EXPECT_EQ(sink.releases, 2);
}

TEST(TerminalConsole, AMessageFollowsWhatWasPrintedAndAFailedDisplayIsRaisedOnFlushOnly) {
  RecordingSink sink;
  TerminalConsole console(sink);
  console.Print("entry");
  console.Message("zymbles: no access\n");
  // No Flush was called: Message itself sends the pending text.
  EXPECT_EQ(sink.display, "entry");
  EXPECT_EQ(sink.messages, "zymbles: no access\n");

  sink.displayFails = true;
  console.Print("more");
  try {
    console.Flush();
    // Without this, a Flush that returned normally would let the test pass.
    ADD_FAILURE() << "no error raised";
  } catch (const RunError& error) {
    EXPECT_EQ(error.Stream(), FailedStream::kStandardOutput);
  }
  // What could not be written is dropped, and the ways out never raise.
  console.Print("again");
  EXPECT_NO_THROW(console.Message("m\n"));
  EXPECT_NO_THROW(console.Release());
  EXPECT_EQ(sink.messages, "zymbles: no access\nm\n");
}

TEST(TerminalConsole, TheCursorsAnswerIsFollowedToItsEndAmongOtherKeys) {
  EXPECT_EQ(CursorToSequence(24, 80), "\x1b[24;80H");
  EXPECT_EQ(CursorQuerySequence(), "\x1b[6n");
  using Step = CursorAnswer::Step;
  // One object keeps its place between characters: the first R is kOther because no escape came
  // before it, while the R after "\x1b[12;40" completes the answer, and the next z is kOther
  // again.
  CursorAnswer answer;
  const std::u32string typed = U"zR\x1b[12;40Rz";
  const Step expected[] = {Step::kOther, Step::kOther, Step::kPart, Step::kPart,     Step::kPart, Step::kPart,
                           Step::kPart,  Step::kPart,  Step::kPart, Step::kComplete, Step::kOther};
  // The loop indexes expected by typed's length, so a mismatch must stop the test here.
  ASSERT_EQ(typed.size(), std::size(expected));
  for (std::size_t i = 0; i < typed.size(); ++i) EXPECT_EQ(answer.Take(typed[i]), expected[i]) << i;
}

}  // namespace
}  // namespace zymbles
