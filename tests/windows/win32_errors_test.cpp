// The Win32 error table, as a table: which error number and words each GetLastError() code
// gives, and which of them the file rules fall back on, retry after or take for a missing name.
#include "windows/win32_errors.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace zymbles {
namespace {

// Looks each code up through all three functions, FailureForWin32, KindOfWin32 and ResultForWin32,
// and holds them to one row, so the combined result cannot drift from the two separate lookups.
// The kind cannot be worked out from the number and words: ERROR_ACCESS_DENIED and
// ERROR_PRIVILEGE_NOT_HELD both give 70 and "Permission denied", yet the first is kWriteRefused
// and the second kFailed.
TEST(Win32ErrorTable, EachCodeGivesItsErrorNumberItsWordsAndItsKind) {
  const struct {
    // DWORD is unsigned long, so this is the type GetLastError() returns. The ERROR_ macros are
    // constants that fit it, so they need no cast inside the braces.
    unsigned long code;
    // Several reasons share one number: 75 stands beside "Read-only file system", "Device or
    // resource busy" and "No such device", so a row has to check the words as well.
    int number;
    const char* reason;
    // ERROR_DELETE_PENDING gives 53 and the same words as ERROR_FILE_NOT_FOUND but is kFailed, so
    // a file on its way out does not count as a missing name. ERROR_SUCCESS is kDone although its
    // number is 57, which means success shows in the kind and not in the number.
    CallKind kind;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, 53, "No such file or directory", CallKind::kNotFound},
      {ERROR_PATH_NOT_FOUND, 53, "No such file or directory", CallKind::kNotFound},
      {ERROR_DIRECTORY, 76, "Not a directory", CallKind::kFailed},
      {ERROR_INVALID_DRIVE, 76, "The network path or drive was not found", CallKind::kFailed},
      {ERROR_BAD_NETPATH, 76, "The network path or drive was not found", CallKind::kFailed},
      {ERROR_BAD_NET_NAME, 76, "The network path or drive was not found", CallKind::kFailed},
      {ERROR_ACCESS_DENIED, 70, "Permission denied", CallKind::kWriteRefused},
      {ERROR_PRIVILEGE_NOT_HELD, 70, "Permission denied", CallKind::kFailed},
      {ERROR_WRITE_PROTECT, 75, "Read-only file system", CallKind::kWriteRefused},
      // Another program holds it open, sharing reading only: read it, refuse the write.
      {ERROR_SHARING_VIOLATION, 75, "Device or resource busy", CallKind::kWriteRefused},
      {ERROR_LOCK_VIOLATION, 75, "Resource temporarily unavailable", CallKind::kBusy},
      {ERROR_PIPE_BUSY, 75, "Device or resource busy", CallKind::kFailed},
      {ERROR_BAD_DEV_TYPE, 75, "No such device", CallKind::kFailed},
      {ERROR_DEV_NOT_EXIST, 75, "No such device", CallKind::kFailed},
      {ERROR_DEVICE_NOT_CONNECTED, 75, "No such device or address", CallKind::kFailed},
      {ERROR_NETWORK_ACCESS_DENIED, 70, "Permission denied", CallKind::kFailed},
      {ERROR_CANT_RESOLVE_FILENAME, 76, "Too many levels of symbolic links", CallKind::kFailed},
      {ERROR_DELETE_PENDING, 53, "No such file or directory", CallKind::kFailed},
      {ERROR_NOT_SAME_DEVICE, 57, "Invalid cross-device link", CallKind::kFailed},
      {ERROR_DIR_NOT_EMPTY, 57, "Directory not empty", CallKind::kFailed},
      {ERROR_INVALID_PARAMETER, 57, "Invalid argument", CallKind::kFailed},
      {ERROR_NOT_SUPPORTED, 57, "Operation not supported", CallKind::kFailed},
      {1295 /* ERROR_DISK_QUOTA_EXCEEDED */, 61, "Disk quota exceeded", CallKind::kFailed},
      {ERROR_BUSY, 75, "Device or resource busy", CallKind::kFailed},
      {ERROR_FILENAME_EXCED_RANGE, 64, "File name too long", CallKind::kFailed},
      {ERROR_BUFFER_OVERFLOW, 64, "File name too long", CallKind::kFailed},
      {ERROR_INVALID_NAME, 64, "Invalid file name", CallKind::kFailed},
      {ERROR_BAD_PATHNAME, 64, "Invalid file name", CallKind::kFailed},
      {ERROR_NO_UNICODE_TRANSLATION, 64, "Invalid file name", CallKind::kFailed},
      {ERROR_INVALID_HANDLE, 52, "Bad file descriptor", CallKind::kFailed},
      {ERROR_DISK_FULL, 61, "No space left on device", CallKind::kFailed},
      {ERROR_HANDLE_DISK_FULL, 61, "No space left on device", CallKind::kFailed},
      {ERROR_FILE_TOO_LARGE, 61, "File too large", CallKind::kFailed},
      {ERROR_NOT_ENOUGH_MEMORY, 7, "Cannot allocate memory", CallKind::kFailed},
      {ERROR_OUTOFMEMORY, 7, "Cannot allocate memory", CallKind::kFailed},
      {ERROR_TOO_MANY_OPEN_FILES, 67, "Too many open files", CallKind::kFailed},
      {ERROR_NOT_READY, 71, "No medium found", CallKind::kFailed},
      {ERROR_NO_MEDIA_IN_DRIVE, 71, "No medium found", CallKind::kFailed},
      {ERROR_BROKEN_PIPE, 57, "Broken pipe", CallKind::kFailed},
      {ERROR_NO_DATA, 57, "Broken pipe", CallKind::kFailed},
      {ERROR_PIPE_NOT_CONNECTED, 57, "Broken pipe", CallKind::kFailed},
      {ERROR_FILE_EXISTS, 57, "File exists", CallKind::kExists},
      {ERROR_ALREADY_EXISTS, 57, "File exists", CallKind::kExists},
      {ERROR_CRC, 57, "Input/output error", CallKind::kFailed},
      {ERROR_SUCCESS, 57, "Input/output error", CallKind::kDone},
  };
  // The checks are EXPECT and not ASSERT, so one wrong row does not hide the rows after it.
  for (const auto& c : cases) {
    const Win32Failure failure = FailureForWin32(c.code);
    // Every row runs through these same lines, so the code is printed in decimal to tell which row
    // failed.
    EXPECT_EQ(failure.number, c.number) << c.code;
    // STREQ compares the characters; EXPECT_EQ on two const char* would compare addresses.
    EXPECT_STREQ(failure.reason, c.reason) << c.code;
    EXPECT_EQ(KindOfWin32(c.code), c.kind) << c.code;
    const CallResult result = ResultForWin32(c.code);
    EXPECT_EQ(result.number, c.number) << c.code;
    EXPECT_EQ(result.kind, c.kind) << c.code;
  }
}

}  // namespace
}  // namespace zymbles
