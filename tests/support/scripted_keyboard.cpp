// Keys from a script: each queued event in turn, then the end of input.
#include "support/scripted_keyboard.h"

namespace zymbles {

void ScriptedKeyboard::Type(std::string_view keys) {
  for (char key : keys) events.push_back({KeyEvent::Kind::kKey, std::string(1, key), 0});
}

std::string ScriptedKeyboard::Poll() {
  if (events.empty() || events.front().kind != KeyEvent::Kind::kKey) return "";
  std::string key = events.front().key;
  events.pop_front();
  return key;
}

KeyEvent ScriptedKeyboard::WaitKey() {
  if (events.empty()) return {KeyEvent::Kind::kEndOfInput, "", 0};
  KeyEvent event = events.front();
  events.pop_front();
  return event;
}

}  // namespace zymbles
