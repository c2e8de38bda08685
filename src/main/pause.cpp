// The "/P" pause: up to d + 1 seconds, ended by a key.
#include "main/program.h"
#include "services/numbers.h"

namespace zymbles {

int PauseIfRequested(std::string_view commandTail, Keyboard& keyboard) {
  const std::size_t p = commandTail.find("/P");
  if (p == std::string_view::npos) return 0;
  // The one character after "/P", or a "1" when "/P" ends the tail.
  const char digit = p + 2 < commandTail.size() ? commandTail[p + 2] : '1';
  const int turns = RoundToInteger(ReadNumber(std::string_view(&digit, 1)));
  for (int i = 0; i <= turns; ++i) {
    if (!keyboard.Poll().empty()) return 0;
    if (const int signal = keyboard.PendingSignal()) return signal;
    keyboard.SleepOneSecond();
    if (const int signal = keyboard.PendingSignal()) return signal;
  }
  return 0;
}

}  // namespace zymbles
