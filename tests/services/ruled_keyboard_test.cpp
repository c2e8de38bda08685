// The keyboard's rules over scripted primitives: the order of a wait's events, and what ends the pause.
#include "services/ruled_keyboard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace zymbles {
namespace {

// Primitives whose state the test sets; every wait runs onAwait, so that something can arrive.
class ScriptedPrimitives : public RuledKeyboard {
 public:
  int signal = 0;
  bool resumed = false;
  bool resized = false;
  bool ended = false;
  bool terminal = true;
  std::string arrived;  // typed, not yet read: one character a key
  std::string read;     // read into the keyboard, not yet taken
  bool endWaits = false;  // the input's end waits to be read
  std::function<void()> onRead;
  std::function<void()> onAwait;
  std::vector<int> awaits;  // the timeout of each wait
  int readsOfWaitingInput = 0;

 private:
  void StartInput() override {}
  int EndSignal() override { return signal; }
  bool TakeResumed() override { return Take(resumed); }
  bool TakeResized() override { return Take(resized); }
  std::optional<std::string> TakeKey() override {
    if (read.empty()) ReadAll();
    if (read.empty()) return std::nullopt;
    std::string key = read.substr(0, 1);
    read.erase(0, 1);
    return key;
  }
  bool InputEnded() override { return ended; }
  bool KeyTaken() override { return !read.empty(); }
  bool InputWaiting() override { return !arrived.empty() || endWaits; }
  bool IsTerminal() override { return terminal; }
  bool ReadWaitingInput() override {
    ++readsOfWaitingInput;
    ReadAll();
    return !read.empty();
  }
  void AwaitInputOrSignal(int timeoutMs) override {
    awaits.push_back(timeoutMs);
    if (onAwait) onAwait();
  }

  void ReadAll() {
    read += arrived;
    arrived.clear();
    if (endWaits) ended = true;
    endWaits = false;
    if (onRead) onRead();
  }
  static bool Take(bool& flag) {
    const bool was = flag;
    flag = false;
    return was;
  }
};

std::string Told(const KeyEvent& event) {
  switch (event.kind) {
    case KeyEvent::Kind::kKey: return "key " + event.key;
    case KeyEvent::Kind::kEndOfInput: return "end";
    case KeyEvent::Kind::kSignal: return "signal " + std::to_string(event.signal);
    case KeyEvent::Kind::kResumed: return "resumed";
    case KeyEvent::Kind::kResized: return "resized";
  }
  return "?";
}

TEST(RuledKeyboard, AWaitTellsResumptionThenSizeThenKeysThenTheEnd) {
  ScriptedPrimitives keyboard;
  keyboard.resumed = true;
  keyboard.resized = true;
  keyboard.arrived = "ab";
  keyboard.ended = true;
  std::vector<std::string> told;
  for (int i = 0; i < 6; ++i) told.push_back(Told(keyboard.WaitKey()));
  EXPECT_EQ(told, (std::vector<std::string>{"resumed", "resized", "key a", "key b", "end", "end"}));
  EXPECT_TRUE(keyboard.awaits.empty()) << "waited with something to tell";
}

TEST(RuledKeyboard, AnEndingSignalComesBeforeEverythingElse) {
  ScriptedPrimitives keyboard;
  keyboard.signal = 2;
  keyboard.resumed = true;
  keyboard.resized = true;
  keyboard.arrived = "a";
  keyboard.ended = true;
  EXPECT_EQ(Told(keyboard.WaitKey()), "signal 2");
  EXPECT_EQ(Told(keyboard.WaitKey()), "signal 2");
  EXPECT_EQ(keyboard.Poll(), "") << "a poll gives no key once a signal came";
  EXPECT_EQ(keyboard.PendingSignal(), 2);
}

TEST(RuledKeyboard, AHangUpOrASizeChangeFoundWhileReadingComesBeforeTheEnd) {
  ScriptedPrimitives hungUp;
  hungUp.onRead = [&] {
    hungUp.signal = 1;  // the terminal's EIO
    hungUp.ended = true;
  };
  EXPECT_EQ(Told(hungUp.WaitKey()), "signal 1");
  ScriptedPrimitives resized;
  bool recordRead = false;
  resized.onRead = [&] {
    if (recordRead) return;
    recordRead = true;
    resized.resized = true;  // a console's buffer-size record, read on the way
    resized.ended = true;
  };
  EXPECT_EQ(Told(resized.WaitKey()), "resized");
  EXPECT_EQ(Told(resized.WaitKey()), "end");
}

TEST(RuledKeyboard, AWaitWithNothingToTellWaitsWithoutALimit) {
  ScriptedPrimitives keyboard;
  int turn = 0;
  keyboard.onAwait = [&] {
    if (++turn == 2) keyboard.arrived = "z";
  };
  EXPECT_EQ(Told(keyboard.WaitKey()), "key z");
  EXPECT_EQ(keyboard.awaits, (std::vector<int>{-1, -1}));
}

TEST(RuledKeyboard, APauseEndsOnAKeyWhichATerminalLeavesUnread) {
  for (const bool terminal : {true, false}) {
    ScriptedPrimitives keyboard;
    keyboard.terminal = terminal;
    keyboard.onAwait = [&] { keyboard.arrived = "x"; };
    keyboard.SleepOneSecond();
    ASSERT_EQ(keyboard.awaits.size(), 1u) << terminal;
    EXPECT_GT(keyboard.awaits[0], 0) << terminal;
    EXPECT_LE(keyboard.awaits[0], 1000) << terminal;
    // On a terminal the key is still where it arrived, for the next poll or for the shell;
    // other input is read, so that its end is told apart from a key.
    EXPECT_EQ(keyboard.arrived, terminal ? "x" : "") << terminal;
    EXPECT_EQ(keyboard.readsOfWaitingInput, terminal ? 0 : 1) << terminal;
    EXPECT_EQ(keyboard.Poll(), "x") << terminal;
  }
}

TEST(RuledKeyboard, APauseEndsOnASignalAndGoesOnWhenOtherInputEnds) {
  ScriptedPrimitives signalled;
  signalled.onAwait = [&] { signalled.signal = 15; };
  signalled.SleepOneSecond();
  EXPECT_EQ(signalled.awaits.size(), 1u);

  // Input that is no terminal and ends: its end is read at once, is no key, and the pause
  // goes on waiting (for a signal only).
  ScriptedPrimitives ended;
  ended.terminal = false;
  ended.endWaits = true;
  int turn = 0;
  ended.onAwait = [&] {
    if (++turn == 2) ended.signal = 2;
  };
  ended.SleepOneSecond();
  EXPECT_TRUE(ended.ended);
  EXPECT_EQ(ended.readsOfWaitingInput, 1);
  EXPECT_EQ(ended.awaits.size(), 2u);
}

}  // namespace
}  // namespace zymbles
