// The clock double: a clock that always tells the same time.
#pragma once

#include <string>
#include <utility>

#include "services/clock.h"

namespace zymbles {

class FixedClock : public Clock {
 public:
  explicit FixedClock(std::string time = "12:00:00") : time_(std::move(time)) {}
  std::string TimeOfDay() override { return time_; }

 private:
  std::string time_;
};

}  // namespace zymbles
