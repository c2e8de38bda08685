// The one failure type: a numbered error raised by a service and caught by the error trap.
#pragma once

#include <cstddef>
#include <exception>

#include "errors/error_numbers.h"

namespace zymbles {

// What a failure was about: the catalogue and other files, or one of the standard streams.
enum class FailedStream { kNone, kStandardInput, kStandardOutput };

class RunError : public std::exception {
 public:
  // The longest reason kept, in bytes; a longer one is cut there, at the start of a UTF-8
  // character. The system's words (strerror, FormatMessage) are far shorter.
  static constexpr std::size_t kReasonCapacity = 127;

  // reason, when given, is the system's own words for the failure. It is copied here, since
  // the system may reuse its buffer (strerror does), and so that reporting it needs no allocation.
  explicit RunError(int number, const char* reason = nullptr, FailedStream stream = FailedStream::kNone)
      : number_(number), stream_(stream) {
    if (reason != nullptr) KeepReason(reason);
  }
  int Number() const { return number_; }
  // The reason given when raised, or nullptr when none was.
  const char* Reason() const { return hasReason_ ? reason_ : nullptr; }
  FailedStream Stream() const { return stream_; }
  const char* what() const noexcept override { return "numbered run-time error"; }

 private:
  void KeepReason(const char* reason) {
    std::size_t length = 0;
    while (length < kReasonCapacity && reason[length] != '\0') ++length;
    if (reason[length] != '\0') {
      // Cut: drop a character whose bytes would not all fit.
      while (length > 0 && (static_cast<unsigned char>(reason[length]) & 0xC0u) == 0x80u) --length;
    }
    for (std::size_t i = 0; i < length; ++i) reason_[i] = reason[i];
    reason_[length] = '\0';
    hasReason_ = true;
  }

  int number_;
  FailedStream stream_;
  bool hasReason_ = false;
  char reason_[kReasonCapacity + 1] = {};
};

}  // namespace zymbles
