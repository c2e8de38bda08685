// The one failure type: a numbered error raised by a service and caught by the error trap.
#pragma once

#include <exception>

#include "errors/error_numbers.h"

namespace zymbles {

// What a failure was about: the catalogue and other files, or one of the standard streams.
enum class FailedStream { kNone, kStandardInput, kStandardOutput };

class RunError : public std::exception {
 public:
  // reason, when given, is the system's own words for the failure: static text that
  // outlives the error, so that reporting it needs no allocation.
  explicit RunError(int number, const char* reason = nullptr, FailedStream stream = FailedStream::kNone)
      : number_(number), reason_(reason), stream_(stream) {}
  int Number() const { return number_; }
  const char* Reason() const { return reason_; }
  FailedStream Stream() const { return stream_; }
  const char* what() const noexcept override { return "numbered run-time error"; }

 private:
  int number_;
  const char* reason_;
  FailedStream stream_;
};

}  // namespace zymbles
