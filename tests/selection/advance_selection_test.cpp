// Advancing by each method, the random source, and the cap at what the header can hold.
#include "selection/advance_selection.h"

#include <gtest/gtest.h>

#include "selection/random_source.h"
#include "support/fixed_clock.h"
#include "support/scripted_keyboard.h"

namespace zymbles {
namespace {

TEST(NextEntry, StepsAndWrapsByMethod) {
  FixedClock clock;
  const struct {
    int current, method, count, next;
  } cases[] = {
      {3, kIncrementing, 10, 4},   {10, kIncrementing, 10, 1}, {1, kDecrementing, 10, 10}, {5, kDecrementing, 10, 4},
      {1, kIncrementing, 1, 1},    {1, kDecrementing, 1, 1},   {1, kRandom, 1, 1},
      // At most 9999 entries can be stored, however many the file holds.
      {9999, kIncrementing, 10001, 1}, {1, kDecrementing, 10001, 9999}, {10001, kDecrementing, 10001, 9999},
      {10000, kIncrementing, 10001, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(NextEntry(static_cast<std::int16_t>(c.current), static_cast<Method>(c.method),
                        static_cast<std::int16_t>(c.count), clock),
              c.next)
        << c.current << " method " << c.method << " of " << c.count;
  }
}

TEST(RandomSource, FollowsTheWorkedExample) {
  RandomSource source;
  EXPECT_EQ(source.State(), 0x050000u);
  source.Reseed(-1948.0);  // bytes 00 00 00 00 00 70 9E C0
  EXPECT_EQ(source.State(), 0xB09E00u);
  // The draw is the state over 2^24, exactly.
  EXPECT_EQ(source.Draw(), 11125955.0f / 16777216.0f);
  EXPECT_EQ(source.State(), 0xA9C4C3u);
}

TEST(NextEntry, RandomTakesTheWholePartOfTheDrawTimesTheCount) {
  const struct {
    int current, count;
    const char* time;
    int next;
  } cases[] = {
      {5, 10, "07:15:30", 7},  // the worked example: state 0xA9C4C3
      // State 0x29E2C3: the draw times 9999 is 1635.99996, just below 1636, so a divisor
      // smaller than 2^24 by one already gives the next entry.
      {223, 9999, "10:00:30", 1636},
      {214, 9999, "23:59:57", 1636},
  };
  for (const auto& c : cases) {
    FixedClock clock(c.time);
    EXPECT_EQ(NextEntry(static_cast<std::int16_t>(c.current), kRandom, static_cast<std::int16_t>(c.count), clock), c.next)
        << c.current << " of " << c.count << " at " << c.time;
  }
}

TEST(NextEntry, RandomDependsOnlyOnEntryCountAndSeconds) {
  FixedClock atThirty("07:15:30");
  EXPECT_EQ(NextEntry(5, kRandom, 10, atThirty), 7);
  FixedClock otherHour("23:02:30");
  EXPECT_EQ(NextEntry(5, kRandom, 10, otherHour), 7);
  for (int count : {2, 10, 9999, 10001, 32767}) {
    for (const char* time : {"00:00:00", "12:34:59", "23:59:17"}) {
      FixedClock clock(time);
      const int next = NextEntry(static_cast<std::int16_t>(count / 2 + 1), kRandom, static_cast<std::int16_t>(count), clock);
      EXPECT_GE(next, 1);
      EXPECT_LE(next, std::min(count, 9999)) << count << " at " << time;
    }
  }
}

}  // namespace
}  // namespace zymbles
