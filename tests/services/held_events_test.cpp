// The hold of ending events, driven by a fake event source on threads of its own, as the
// system calls a control handler: a close waits for the replacement and no longer than allowed.
#include "services/held_events.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace zymbles {
namespace {

using namespace std::chrono_literals;

class FakeGate : public EndingEventHold::Gate {
 public:
  void Shut() override {
    const std::lock_guard<std::mutex> lock(mutex_);
    open_ = false;
  }
  void Open() override {
    {
      const std::lock_guard<std::mutex> lock(mutex_);
      open_ = true;
    }
    opened_.notify_all();
  }
  bool WaitOpen(unsigned long milliseconds) override {
    longestWait = std::max(longestWait.load(), milliseconds);
    std::unique_lock<std::mutex> lock(mutex_);
    // The test's own clock: a wait is cut to a tenth, so that the allowance runs out quickly.
    return opened_.wait_for(lock, std::chrono::milliseconds(milliseconds / 10), [&] { return open_; });
  }
  std::atomic<unsigned long> longestWait{0};

 private:
  std::mutex mutex_;
  std::condition_variable opened_;
  bool open_ = true;
};

// Whether the handler of an event has returned within the time given.
template <typename Flag>
bool AnsweredWithin(const Flag& answered, std::chrono::milliseconds time) {
  const auto deadline = std::chrono::steady_clock::now() + time;
  while (!answered && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(5ms);
  return answered;
}

// One event from the system, on its own thread; answered tells when the handler returned.
struct Event {
  Event(EndingEventHold& hold, int signal, bool endsOnReturn)
      : thread([&hold, this, signal, endsOnReturn] {
          answer = hold.OnEvent(signal, endsOnReturn);
          answered = true;
        }) {}
  ~Event() { thread.join(); }
  std::atomic<bool> answered{false};
  EndingEventHold::Answer answer{};
  std::thread thread;
};

TEST(EndingEventHold, WithoutAReplacementAnEventGoesToTheNextHandler) {
  FakeGate gate;
  EndingEventHold hold(gate);
  EXPECT_EQ(hold.OnEvent(2, false), EndingEventHold::Answer::kNotHeld);
  EXPECT_EQ(hold.OnEvent(1, true), EndingEventHold::Answer::kNotHeld);
  hold.Begin();
  EXPECT_EQ(hold.End(), 0);
}

TEST(EndingEventHold, ACloseWaitsForTheReplacementThenItsSignalEndsTheProgram) {
  FakeGate gate;
  EndingEventHold hold(gate);
  hold.Begin();
  hold.Begin();  // nested: only the outermost end lets the event go
  Event close(hold, 1, true);
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(close.answered);
  EXPECT_EQ(hold.End(), 0);
  std::this_thread::sleep_for(50ms);
  EXPECT_FALSE(close.answered);
  EXPECT_EQ(hold.End(), 1);
  ASSERT_TRUE(AnsweredWithin(close.answered, 2000ms));
  EXPECT_EQ(close.answer, EndingEventHold::Answer::kHeldEnding);
  EXPECT_LE(gate.longestWait.load(), 5000u);
  EXPECT_GE(gate.longestWait.load(), 1000u);
}

TEST(EndingEventHold, ACtrlCIsKeptAtOnceAndTheFirstEventsSignalIsTheOneThatEnds) {
  FakeGate gate;
  EndingEventHold hold(gate);
  hold.Begin();
  EXPECT_EQ(hold.OnEvent(2, false), EndingEventHold::Answer::kHeld);
  EXPECT_EQ(hold.OnEvent(15, false), EndingEventHold::Answer::kHeld);
  EXPECT_EQ(hold.End(), 2);
  // Taken once: the next replacement starts clean.
  hold.Begin();
  EXPECT_EQ(hold.End(), 0);
}

TEST(EndingEventHold, AReplacementLongerThanTheSystemAllowsLetsTheCloseGoWithinTheAllowance) {
  FakeGate gate;
  EndingEventHold hold(gate);
  hold.Begin();
  Event logoff(hold, 15, true);
  // The fake's allowance is a tenth of the real one.
  EXPECT_TRUE(AnsweredWithin(logoff.answered, 2000ms));
  EXPECT_EQ(hold.End(), 15);
}

}  // namespace
}  // namespace zymbles
