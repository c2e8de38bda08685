// The POSIX clock's text for a moment: rounded to the second through the shared rule, and a
// moment past what the system's calendar can tell raised as error 6, never shown as another time.
#include "posix/posix_clock.h"

#include <gtest/gtest.h>

#include <time.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "errors/run_error.h"

namespace zymbles {
namespace {

// UTC for the test's length, so that the expected times hold in any zone.
class InUtc : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* zone = std::getenv("TZ")) saved_ = zone;
    setenv("TZ", "UTC0", 1);
    tzset();
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    tzset();
  }

 private:
  std::optional<std::string> saved_;
};

TEST_F(InUtc, TheTimeOfDayCarriesTheRoundedSecond) {
  const struct {
    long long seconds;
    long nanoseconds;
    const char* text;
  } cases[] = {
      {0, 0, "00:00:00"},
      {3599, 499'999'999, "00:59:59"},
      {3599, 500'000'000, "01:00:00"},
      {86'399, 999'999'999, "00:00:00"},
      {-1, 0, "23:59:59"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatTimeOfDay(c.seconds, c.nanoseconds), c.text) << c.seconds;
}

TEST_F(InUtc, AMomentTheCalendarCannotHoldIsAnOverflow) {
  if (sizeof(time_t) < 8) GTEST_SKIP() << "time_t cannot hold the moment";
  try {
    FormatTimeOfDay(1LL << 60, 0);
    ADD_FAILURE() << "no error raised";
  } catch (const RunError& error) {
    EXPECT_EQ(error.Number(), errors::kOverflow);
  }
}

}  // namespace
}  // namespace zymbles
