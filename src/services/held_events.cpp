// The hold of ending events during a replacement: the events' side and the main thread's.
#include "services/held_events.h"

namespace zymbles {

void EndingEventHold::Begin() {
  if (depth_.fetch_add(1) == 0) gate_.Shut();
}

int EndingEventHold::End() {
  if (depth_.fetch_sub(1) != 1) return 0;
  gate_.Open();
  return signal_.exchange(0);
}

EndingEventHold::Answer EndingEventHold::OnEvent(int signal, bool endsOnReturn) {
  if (depth_.load() == 0) return Answer::kNotHeld;
  int none = 0;
  signal_.compare_exchange_strong(none, signal);
  // The hold ended meanwhile, before it could take the signal: the next handler's, then.
  if (depth_.load() == 0 && signal_.exchange(0) != 0) return Answer::kNotHeld;
  if (!endsOnReturn) return Answer::kHeld;
  gate_.WaitOpen(kEndingAllowanceMs);
  return Answer::kHeldEnding;
}

}  // namespace zymbles
