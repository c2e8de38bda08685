// The time of day from the system clock, in the local time zone.
#include "posix/posix_clock.h"

#include <time.h>

namespace zymbles {
namespace {

void AppendTwoDigits(std::string& out, int value) {
  out += static_cast<char>('0' + value / 10 % 10);
  out += static_cast<char>('0' + value % 10);
}

}  // namespace

std::string FormatTimeOfDay(long long seconds, long nanoseconds) {
  // Fifty hundredths or more round up, carrying into the minutes and hours.
  const long hundredths = nanoseconds / 10'000'000;
  const time_t moment = static_cast<time_t>(seconds + (hundredths >= 50 ? 1 : 0));
  struct tm local {};
  localtime_r(&moment, &local);
  std::string text;
  AppendTwoDigits(text, local.tm_hour);
  text += ':';
  AppendTwoDigits(text, local.tm_min);
  text += ':';
  AppendTwoDigits(text, local.tm_sec);
  return text;
}

std::string PosixClock::TimeOfDay() {
  struct timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return FormatTimeOfDay(now.tv_sec, now.tv_nsec);
}

}  // namespace zymbles
