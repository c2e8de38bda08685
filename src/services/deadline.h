// Waits bounded by a deadline: the milliseconds a platform's timed wait is given.
#pragma once

#include <chrono>
#include <limits>

namespace zymbles {

// The milliseconds left until deadline, as of now: 0 once it has passed, rounded up so that a
// wait never ends a little before its time, and at most the largest int.
inline int RemainingMs(std::chrono::steady_clock::time_point deadline,
                       std::chrono::steady_clock::time_point now = std::chrono::steady_clock::now()) {
  const auto left = deadline - now;
  if (left <= std::chrono::steady_clock::duration::zero()) return 0;
  const auto ms = std::chrono::ceil<std::chrono::milliseconds>(left).count();
  return ms < std::numeric_limits<int>::max() ? static_cast<int>(ms) : std::numeric_limits<int>::max();
}

}  // namespace zymbles
