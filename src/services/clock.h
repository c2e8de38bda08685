// The clock: the time of day as the random method's seed needs it.
#pragma once

#include <string>

namespace zymbles {

// Not thread-safe; the main thread only.
class Clock {
 public:
  virtual ~Clock() = default;
  // "HH:MM:SS", local time on a 24-hour clock, seconds rounded from the hundredths
  // (RoundedSeconds). A time the system cannot tell raises RunError 6 (overflow).
  virtual std::string TimeOfDay() = 0;
};

// The whole seconds the clock tells for a moment of seconds and a fraction of one, counted in
// units of which unitsPerSecond (a multiple of 100: nanoseconds, Windows' 100 ns ticks) make a
// second: the fraction is cut to hundredths, and fifty hundredths or more round up. The time
// of day is taken from the result, so the carry reaches the minutes, the hours and the date.
constexpr long long RoundedSeconds(long long seconds, long long fraction, long long unitsPerSecond) {
  return seconds + (fraction / (unitsPerSecond / 100) >= 50 ? 1 : 0);
}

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
