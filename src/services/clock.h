// The clock: the time of day as the random method's seed needs it.
#pragma once

#include <string>

namespace zymbles {

class Clock {
 public:
  virtual ~Clock() = default;
  // "HH:MM:SS", local time on a 24-hour clock, seconds rounded from the hundredths.
  virtual std::string TimeOfDay() = 0;
};

}  // namespace zymbles
