// The keyboard double: keys and other events from a script.
#pragma once

#include <deque>
#include <string>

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

}  // namespace zymbles
