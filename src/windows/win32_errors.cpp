// Win32 error codes to the error table, as errno_mapping.cpp does for errno.
#include "windows/win32_errors.h"

#include <windows.h>

#include "errors/error_numbers.h"
#include "errors/run_error.h"

namespace zymbles {

Win32Failure FailureForWin32(unsigned long code) {
  switch (code) {
    // A missing folder on the way reads, as on POSIX (ENOENT), as a missing file.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return {errors::kFileNotFound, "No such file or directory"};
    case ERROR_DIRECTORY:
      return {errors::kPathNotFound, "Not a directory"};
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return {errors::kPathNotFound, "The network path or drive was not found"};
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
      return {errors::kPermissionDenied, "Permission denied"};
    case ERROR_WRITE_PROTECT:
      return {errors::kPathFileAccessError, "Read-only file system"};
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_BUSY:
      return {errors::kPathFileAccessError, "Device or resource busy"};
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return {errors::kBadFileName, "File name too long"};
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_NO_UNICODE_TRANSLATION:
      return {errors::kBadFileName, "Invalid file name"};
    case ERROR_INVALID_HANDLE:
      return {errors::kBadFileNameOrNumber, "Bad file descriptor"};
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_FILE_TOO_LARGE:
      return {errors::kDiskFull, "No space left on device"};
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return {errors::kOutOfMemory, "Cannot allocate memory"};
    case ERROR_TOO_MANY_OPEN_FILES:
      return {errors::kTooManyFiles, "Too many open files"};
    case ERROR_NOT_READY:
    case ERROR_NO_MEDIA_IN_DRIVE:
      return {errors::kDiskNotReady, "No medium found"};
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
      return {errors::kDeviceIoError, "Broken pipe"};
    default:
      return {errors::kDeviceIoError, "Input/output error"};
  }
}

CallKind KindOfWin32(unsigned long code) {
  switch (code) {
    case ERROR_SUCCESS:
      return CallKind::kDone;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return CallKind::kNotFound;
    // Another program holding the file open, sharing reading only, refuses writing as a
    // read-only file does: the file can still be read.
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_SHARING_VIOLATION:
      return CallKind::kWriteRefused;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return CallKind::kExists;
    case ERROR_LOCK_VIOLATION:
      return CallKind::kBusy;
    default:
      return CallKind::kFailed;
  }
}

CallResult ResultForWin32(unsigned long code) {
  const Win32Failure failure = FailureForWin32(code);
  return {KindOfWin32(code), failure.number, failure.reason};
}

void RaiseForWin32(unsigned long code) {
  const Win32Failure failure = FailureForWin32(code);
  throw RunError(failure.number, failure.reason);
}

void RaiseForLastError() { RaiseForWin32(GetLastError()); }

}  // namespace zymbles
