// Keyboard and clock doubles: keys from a script, a clock that always tells the same time.
#pragma once

#include <deque>
#include <string>

#include "services/clock.h"
#include "services/keyboard.h"

namespace zymbles {

class ScriptedKeyboard : public Keyboard {
 public:
  // Queues each character of keys as one key.
  void Type(std::string_view keys);
  void Push(KeyEvent event) { events.push_back(std::move(event)); }

  std::string Poll() override;
  KeyEvent WaitKey() override;
  void SleepOneSecond() override { ++sleeps; }
  int PendingSignal() override { return pendingSignal; }

  std::deque<KeyEvent> events;
  int sleeps = 0;
  int pendingSignal = 0;
};

class FixedClock : public Clock {
 public:
  explicit FixedClock(std::string time = "12:00:00") : time_(std::move(time)) {}
  std::string TimeOfDay() override { return time_; }

 private:
  std::string time_;
};

}  // namespace zymbles
