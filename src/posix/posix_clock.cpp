// The time of day from the system clock, in the local time zone.
#include "posix/posix_clock.h"

#include <time.h>

#include <cerrno>
#include <cstring>

#include "errors/run_error.h"

namespace zymbles {

std::string FormatTimeOfDay(long long seconds, long nanoseconds) {
  const time_t moment = static_cast<time_t>(RoundedSeconds(seconds, nanoseconds, 1'000'000'000));
  struct tm local {};
  // Fails only for a year beyond an int's range.
  if (localtime_r(&moment, &local) == nullptr) throw RunError(errors::kOverflow, std::strerror(errno));
  return ClockText(local.tm_hour, local.tm_min, local.tm_sec);
}

std::string PosixClock::TimeOfDay() {
  struct timespec now {};
  // Fails only where time_t cannot hold the seconds.
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) throw RunError(errors::kOverflow, std::strerror(errno));
  return FormatTimeOfDay(now.tv_sec, now.tv_nsec);
}

}  // namespace zymbles
