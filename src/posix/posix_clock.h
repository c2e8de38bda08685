// The real clock: local time of day.
#pragma once

#include "services/clock.h"

namespace zymbles {

class PosixClock : public Clock {
 public:
  std::string TimeOfDay() override;
};

// "HH:MM:SS" for a moment given in seconds and nanoseconds, seconds rounded from the hundredths.
std::string FormatTimeOfDay(long long seconds, long nanoseconds);

}  // namespace zymbles
