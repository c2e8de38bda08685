// The time of day from the system clock, in the local time zone.
#include "windows/windows_clock.h"

#include <windows.h>

#include <cstdint>

namespace zymbles {
namespace {

constexpr std::uint64_t kTicksPerSecond = 10'000'000;  // FILETIME counts 100 ns
constexpr std::uint64_t kTicksPerHundredth = kTicksPerSecond / 100;

}  // namespace

std::string WindowsClock::TimeOfDay() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  std::uint64_t ticks = (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  // Fifty hundredths or more round up, carrying into the minutes and hours.
  const std::uint64_t hundredths = ticks % kTicksPerSecond / kTicksPerHundredth;
  ticks = ticks - ticks % kTicksPerSecond + (hundredths >= 50 ? kTicksPerSecond : 0);
  const FILETIME rounded{static_cast<DWORD>(ticks & 0xFFFFFFFFu), static_cast<DWORD>(ticks >> 32)};
  SYSTEMTIME universal{};
  SYSTEMTIME local{};
  FileTimeToSystemTime(&rounded, &universal);
  if (!SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) local = universal;
  return ClockText(local.wHour, local.wMinute, local.wSecond);
}

}  // namespace zymbles
