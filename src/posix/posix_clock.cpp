// The time of day from the system clock, in the local time zone.
#include "posix/posix_clock.h"

#include <time.h>

namespace zymbles {

std::string FormatTimeOfDay(long long seconds, long nanoseconds) {
  // Fifty hundredths or more round up, carrying into the minutes and hours.
  const long hundredths = nanoseconds / 10'000'000;
  const time_t moment = static_cast<time_t>(seconds + (hundredths >= 50 ? 1 : 0));
  struct tm local {};
  localtime_r(&moment, &local);
  return ClockText(local.tm_hour, local.tm_min, local.tm_sec);
}

std::string PosixClock::TimeOfDay() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return FormatTimeOfDay(now.tv_sec, now.tv_nsec);
}

}  // namespace zymbles
