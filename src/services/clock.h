// The clock: the time of day as the random method's seed needs it.
#pragma once

#include <string>

namespace zymbles {

// Not thread-safe; the main thread only.
class Clock {
 public:
  virtual ~Clock() = default;
  // "HH:MM:SS", local time on a 24-hour clock, seconds rounded from the hundredths.
  virtual std::string TimeOfDay() = 0;
};

// "HH:MM:SS" for a time of day already rounded, each part as two digits.
inline std::string ClockText(int hours, int minutes, int seconds) {
  std::string text;
  for (const int part : {hours, minutes, seconds}) {
    if (!text.empty()) text += ':';
    text += static_cast<char>('0' + part / 10 % 10);
    text += static_cast<char>('0' + part % 10);
  }
  return text;
}

}  // namespace zymbles
