// The real clock on Windows: local time of day.
#pragma once

#include "services/clock.h"

namespace zymbles {

class WindowsClock : public Clock {
 public:
  std::string TimeOfDay() override;
};

}  // namespace zymbles
