// How the tool's commands fail: a message for standard error and the exit status.
#pragma once

#include <stdexcept>
#include <string>

#include "errors/run_outcome.h"

namespace zymbles {

constexpr int kToolFailed = kFailureStatus;
constexpr int kUsageFailed = kUsageStatus;

class ToolFailure : public std::runtime_error {
 public:
  explicit ToolFailure(const std::string& message, int status = kToolFailed)
      : std::runtime_error(message), status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

}  // namespace zymbles
