// The clock's rounding to whole seconds and the milliseconds left before a deadline, at their edges.
#include <gtest/gtest.h>

#include <chrono>
#include <limits>

#include "services/clock.h"
#include "services/deadline.h"

namespace zymbles {
namespace {

constexpr long long kNanoseconds = 1'000'000'000;
constexpr long long kTicks = 10'000'000;  // Windows counts 100 ns

TEST(RoundedSeconds, FiftyHundredthsRoundUpOnEveryPlatformsUnits) {
  const struct {
    long long seconds;
    long long fraction;
    long long unitsPerSecond;
    long long rounded;
  } cases[] = {
      {59, 0, kNanoseconds, 59},
      {59, 499'999'999, kNanoseconds, 59},
      {59, 500'000'000, kNanoseconds, 60},
      {59, 999'999'999, kNanoseconds, 60},
      // Cut to hundredths before rounding: 0.495 is 49 hundredths.
      {59, 495'000'000, kNanoseconds, 59},
      {59, 4'999'999, kTicks, 59},
      {59, 5'000'000, kTicks, 60},
      {59, 9'999'999, kTicks, 60},
      // A day's last second carries into the next day.
      {86'399, 500'000'000, kNanoseconds, 86'400},
      // Before the epoch the fraction still counts forward from the whole second.
      {-1, 500'000'000, kNanoseconds, 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RoundedSeconds(c.seconds, c.fraction, c.unitsPerSecond), c.rounded)
        << c.seconds << " + " << c.fraction << " / " << c.unitsPerSecond;
  }
}

TEST(RemainingMs, RoundsUpAndNeverGoesBelowZero) {
  using std::chrono::nanoseconds;
  const std::chrono::steady_clock::time_point now{std::chrono::hours(1)};
  const struct {
    nanoseconds left;
    int ms;
  } cases[] = {
      {nanoseconds(-1'000'000'000), 0},
      {nanoseconds(-1), 0},
      {nanoseconds(0), 0},
      {nanoseconds(1), 1},
      {nanoseconds(1'000'000), 1},
      {nanoseconds(1'000'001), 2},
      {std::chrono::seconds(2), 2000},
      {std::chrono::hours(24 * 365 * 100), std::numeric_limits<int>::max()},
  };
  for (const auto& c : cases) {
    const auto deadline = now + std::chrono::duration_cast<std::chrono::steady_clock::duration>(c.left);
    EXPECT_EQ(RemainingMs(deadline, now), c.ms) << c.left.count() << " ns";
  }
}

}  // namespace
}  // namespace zymbles
