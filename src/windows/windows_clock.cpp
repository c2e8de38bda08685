// The time of day from the system clock, in the local time zone.
#include "windows/windows_clock.h"

#include <windows.h>

#include <cstdint>

#include "errors/run_error.h"

namespace zymbles {
namespace {

constexpr long long kTicksPerSecond = 10'000'000;  // FILETIME counts 100 ns

}  // namespace

std::string WindowsClock::TimeOfDay() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  const auto ticks = static_cast<long long>((static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
  const auto rounded =
      static_cast<std::uint64_t>(RoundedSeconds(ticks / kTicksPerSecond, ticks % kTicksPerSecond, kTicksPerSecond)) *
      static_cast<std::uint64_t>(kTicksPerSecond);
  const FILETIME roundedTime{static_cast<DWORD>(rounded & 0xFFFFFFFFu), static_cast<DWORD>(rounded >> 32)};
  SYSTEMTIME universal{};
  SYSTEMTIME local{};
  // A moment the system cannot turn into a date or into local time is told, not shown as another.
  if (!FileTimeToSystemTime(&roundedTime, &universal) || !SystemTimeToTzSpecificLocalTime(nullptr, &universal, &local)) {
    throw RunError(errors::kOverflow);
  }
  return ClockText(local.wHour, local.wMinute, local.wSecond);
}

}  // namespace zymbles
