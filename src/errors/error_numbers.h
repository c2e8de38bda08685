// The error numbers that the services raise, with the name and the message class of each.
#pragma once

#include <string_view>

namespace zymbles {

namespace errors {
// Ties each error number to a name and a message class, so that a raised number can be told to the
// user. Code raises a RunError with one of these constants; ClassOfError looks it up through
// FindErrorKind in the one table, kErrorKinds. The lookups allocate nothing, so they still work
// when memory has run out.
constexpr int kIllegalFunctionCall = 5;
constexpr int kOverflow = 6;
// The one number of class kMemory, for which ReasonLine adds no line.
constexpr int kOutOfMemory = 7;
constexpr int kSubscriptOutOfRange = 9;
constexpr int kDivisionByZero = 11;
constexpr int kTypeMismatch = 13;
// Classed kDamagedFile, not kMemory, so ReasonLine does not drop it as it drops number 7.
constexpr int kOutOfStringSpace = 14;
constexpr int kInternalError = 51;
constexpr int kBadFileNameOrNumber = 52;
// OpenInFolder goes on to list the folder only after this number; any other failure of the first
// open is raised at once. It raises the same number itself when the listing holds no match.
constexpr int kFileNotFound = 53;
constexpr int kBadFileMode = 54;
constexpr int kFileAlreadyOpen = 55;
constexpr int kDeviceIoError = 57;
constexpr int kBadRecordLength = 59;
// The only number for which ReasonLine describes a failure of standard output.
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

// The four messages the error trap tells apart.
enum class ErrorClass { kMemory, kDamagedFile, kNoAccess, kUnexpected };

// A new constant needs a row of this type in kErrorKinds, or it has no name and falls into
// kUnexpected.
struct ErrorKind {
  int number;
  std::string_view name;
  ErrorClass errorClass;
};

// Every number the trap knows by name; any other number is of the class kUnexpected.
inline constexpr ErrorKind kErrorKinds[] = {
    {errors::kIllegalFunctionCall, "Illegal function call", ErrorClass::kUnexpected},
    {errors::kOverflow, "Overflow", ErrorClass::kUnexpected},
    {errors::kOutOfMemory, "Out of memory", ErrorClass::kMemory},
    {errors::kSubscriptOutOfRange, "Subscript out of range", ErrorClass::kDamagedFile},
    {errors::kDivisionByZero, "Division by zero", ErrorClass::kDamagedFile},
    {errors::kTypeMismatch, "Type mismatch", ErrorClass::kDamagedFile},
    {errors::kOutOfStringSpace, "Out of string space", ErrorClass::kDamagedFile},
    {errors::kInternalError, "Internal error", ErrorClass::kUnexpected},
    {errors::kBadFileNameOrNumber, "Bad file name or number", ErrorClass::kNoAccess},
    {errors::kFileNotFound, "File not found", ErrorClass::kNoAccess},
    {errors::kBadFileMode, "Bad file mode", ErrorClass::kDamagedFile},
    {errors::kFileAlreadyOpen, "File already open", ErrorClass::kDamagedFile},
    {errors::kDeviceIoError, "Device I/O error", ErrorClass::kNoAccess},
    {errors::kBadRecordLength, "Bad record length", ErrorClass::kDamagedFile},
    {errors::kDiskFull, "Disk full", ErrorClass::kUnexpected},
    {errors::kInputPastEnd, "Input past end of file", ErrorClass::kDamagedFile},
    {errors::kBadRecordNumber, "Bad record number", ErrorClass::kUnexpected},
    {errors::kBadFileName, "Bad file name", ErrorClass::kNoAccess},
    {errors::kTooManyFiles, "Too many files", ErrorClass::kUnexpected},
    {errors::kPermissionDenied, "Permission denied", ErrorClass::kNoAccess},
    {errors::kDiskNotReady, "Disk not ready", ErrorClass::kNoAccess},
    {errors::kDiskMediaError, "Disk-media error", ErrorClass::kNoAccess},
    {errors::kPathFileAccessError, "Path/File access error", ErrorClass::kNoAccess},
    {errors::kPathNotFound, "Path not found", ErrorClass::kNoAccess},
};

// The entry for a number, or nullptr when the table has none.
constexpr const ErrorKind* FindErrorKind(int number) {
  // The numbers have gaps, so they are searched for, not used as an index. The loop variable must
  // stay a reference: the address returned has to point into the table, not at a copy that ends
  // with the loop.
  for (const ErrorKind& kind : kErrorKinds) {
    if (kind.number == number) return &kind;
  }
  return nullptr;
}

constexpr ErrorClass ClassOfError(int number) {
  const ErrorKind* kind = FindErrorKind(number);
  // 53 gives kNoAccess; 58 has no row, so the null pointer is caught here and gives kUnexpected.
  return kind != nullptr ? kind->errorClass : ErrorClass::kUnexpected;
}

}  // namespace zymbles
