// How the tool's commands fail: a message for standard error and the exit status.
#pragma once

#include <stdexcept>
#include <string>

namespace zymbles {

constexpr int kToolFailed = 1;
constexpr int kUsageFailed = 2;

class ToolFailure : public std::runtime_error {
 public:
  explicit ToolFailure(const std::string& message, int status = kToolFailed)
      : std::runtime_error(message), status_(status) {}
  int Status() const { return status_; }

 private:
  int status_;
};

}  // namespace zymbles
