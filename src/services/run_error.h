// The one failure type: a numbered error raised by a service and caught by the error trap.
#pragma once

#include <exception>

namespace zymbles {

// Error numbers that the services raise; the error trap sorts them into classes.
namespace errors {
constexpr int kIllegalFunctionCall = 5;
constexpr int kOverflow = 6;
constexpr int kOutOfMemory = 7;
constexpr int kSubscriptOutOfRange = 9;
constexpr int kTypeMismatch = 13;
constexpr int kInternalError = 51;
constexpr int kBadFileNameOrNumber = 52;
constexpr int kFileNotFound = 53;
constexpr int kDeviceIoError = 57;
constexpr int kDiskFull = 61;
constexpr int kInputPastEnd = 62;
constexpr int kBadRecordNumber = 63;
constexpr int kBadFileName = 64;
constexpr int kTooManyFiles = 67;
constexpr int kPermissionDenied = 70;
constexpr int kDiskNotReady = 71;
constexpr int kDiskMediaError = 72;
constexpr int kPathFileAccessError = 75;
constexpr int kPathNotFound = 76;
}  // namespace errors

class RunError : public std::exception {
 public:
  explicit RunError(int number) : number_(number) {}
  int Number() const { return number_; }
  const char* what() const noexcept override { return "numbered run-time error"; }

 private:
  int number_;
};

// The error number that a failed system call's errno stands for.
int ErrorNumberForErrno(int errnoValue);

}  // namespace zymbles
