// The keyboard's rules: the order of its events, the poll, and the pause's one-second sleep.
#include "services/ruled_keyboard.h"

#include <chrono>

#include "services/deadline.h"

namespace zymbles {

std::string RuledKeyboard::Poll() {
  StartInput();
  TakeResumed();
  if (EndSignal() != 0) return "";
  return TakeKey().value_or("");
}

KeyEvent RuledKeyboard::WaitKey() {
  StartInput();
  for (;;) {
    if (const int signal = EndSignal()) return {KeyEvent::Kind::kSignal, "", signal};
    if (TakeResumed()) return {KeyEvent::Kind::kResumed, "", 0};
    if (Resized()) {
      resized_ = false;
      return {KeyEvent::Kind::kResized, "", 0};
    }
    if (std::optional<std::string> key = TakeKey()) return {KeyEvent::Kind::kKey, std::move(*key), 0};
    // Reading may have brought a hang-up or a size change: both come before the end.
    if (EndSignal() != 0 || Resized()) continue;
    if (InputEnded()) return {KeyEvent::Kind::kEndOfInput, "", 0};
    AwaitInputOrSignal(kNoLimit);
  }
}

void RuledKeyboard::SleepOneSecond() {
  StartInput();
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);
  for (;;) {
    if (EndSignal() != 0) return;
    TakeResumed();
    if (KeyEndsThePause()) return;
    const int remaining = RemainingMs(deadline);
    if (remaining == 0) return;
    AwaitInputOrSignal(remaining);
  }
}

int RuledKeyboard::PendingSignal() { return EndSignal(); }

bool RuledKeyboard::Resized() {
  if (TakeResized()) resized_ = true;
  return resized_;
}

bool RuledKeyboard::KeyEndsThePause() {
  if (KeyTaken()) return true;
  if (InputEnded() || !InputWaiting()) return false;
  if (IsTerminal()) return true;
  return ReadWaitingInput();
}

}  // namespace zymbles
