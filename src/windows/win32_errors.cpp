// Win32 error codes to the error table, as errno_mapping.cpp does for errno.
#include "windows/win32_errors.h"

#include <windows.h>

#include "errors/error_numbers.h"
#include "errors/run_error.h"

// Codes that older mingw-w64 headers lack.
#ifndef ERROR_STOPPED_ON_SYMLINK
#define ERROR_STOPPED_ON_SYMLINK 681L
#endif
#ifndef ERROR_ELEVATION_REQUIRED
// Each value must equal the code the system returns, as the switch compares it with
// GetLastError(); the guard lets a header's own definition win.
#define ERROR_ELEVATION_REQUIRED 740L
#endif
#ifndef ERROR_DISK_QUOTA_EXCEEDED
#define ERROR_DISK_QUOTA_EXCEEDED 1295L
#endif

namespace zymbles {

// Reads a Win32 code in two separate ways: as an error number with words for the user, and as the
// CallKind that the file rules branch on. ResultForWin32 joins the two, while the raising
// functions throw the number and words alone. The switches are independent, so a new code may need
// a case in both. ERROR_SHARING_VIOLATION, for one, is kPathFileAccessError here and kWriteRefused
// there. The reasons are string literals, so their pointers stay valid after the return.
Win32Failure FailureForWin32(unsigned long code) {
  switch (code) {
    // A missing folder on the way reads, as on POSIX (ENOENT), as a missing file.
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return {errors::kFileNotFound, "No such file or directory"};
    // A file marked for deletion keeps its name until its last handle closes; it is told as
    // already gone.
    case ERROR_DELETE_PENDING:
      return {errors::kFileNotFound, "No such file or directory"};
    case ERROR_DIRECTORY:
      return {errors::kPathNotFound, "Not a directory"};
    case ERROR_CANT_RESOLVE_FILENAME:
    case ERROR_STOPPED_ON_SYMLINK:
      return {errors::kPathNotFound, "Too many levels of symbolic links"};
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return {errors::kPathNotFound, "The network path or drive was not found"};
    case ERROR_ACCESS_DENIED:
    case ERROR_PRIVILEGE_NOT_HELD:
    case ERROR_NETWORK_ACCESS_DENIED:
    case ERROR_CANT_ACCESS_FILE:
    case ERROR_ELEVATION_REQUIRED:
    case ERROR_INVALID_OWNER:
      return {errors::kPermissionDenied, "Permission denied"};
    case ERROR_WRITE_PROTECT:
      return {errors::kPathFileAccessError, "Read-only file system"};
    case ERROR_SHARING_VIOLATION:
    case ERROR_BUSY:
    case ERROR_PIPE_BUSY:
    case ERROR_DRIVE_LOCKED:
      return {errors::kPathFileAccessError, "Device or resource busy"};
    // Kept apart from the sharing violation: this is a locked byte range within a file that did
    // open, not a refused open.
    case ERROR_LOCK_VIOLATION:
      return {errors::kPathFileAccessError, "Resource temporarily unavailable"};
    // A name that is a device or a network resource of another kind than the call takes.
    case ERROR_BAD_DEV_TYPE:
    case ERROR_DEV_NOT_EXIST:
    case ERROR_BAD_UNIT:
      return {errors::kPathFileAccessError, "No such device"};
    case ERROR_DEVICE_NOT_CONNECTED:
      return {errors::kPathFileAccessError, "No such device or address"};
    case ERROR_NOT_SAME_DEVICE:
      return {errors::kDeviceIoError, "Invalid cross-device link"};
    case ERROR_DIR_NOT_EMPTY:
      return {errors::kDeviceIoError, "Directory not empty"};
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return {errors::kDeviceIoError, "File exists"};
    case ERROR_INVALID_PARAMETER:
    case ERROR_NEGATIVE_SEEK:
      return {errors::kDeviceIoError, "Invalid argument"};
    case ERROR_INVALID_FUNCTION:
    case ERROR_NOT_SUPPORTED:
    case ERROR_CALL_NOT_IMPLEMENTED:
      return {errors::kDeviceIoError, "Operation not supported"};
    case ERROR_FILENAME_EXCED_RANGE:
    // Despite its name, the system uses this code for a file name that is too long.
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
      return {errors::kDiskFull, "No space left on device"};
    case ERROR_FILE_TOO_LARGE:
      return {errors::kDiskFull, "File too large"};
    case ERROR_DISK_QUOTA_EXCEEDED:
      return {errors::kDiskFull, "Disk quota exceeded"};
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return {errors::kOutOfMemory, "Cannot allocate memory"};
    case ERROR_TOO_MANY_OPEN_FILES:
      return {errors::kTooManyFiles, "Too many open files"};
    case ERROR_NOT_READY:
    case ERROR_NO_MEDIA_IN_DRIVE:
      return {errors::kDiskNotReady, "No medium found"};
    // The reader of a pipe gone (the pipe ended, being closed, or no longer connected).
    case ERROR_BROKEN_PIPE:
    case ERROR_NO_DATA:
    case ERROR_PIPE_NOT_CONNECTED:
      return {errors::kDeviceIoError, "Broken pipe"};
    case ERROR_OPERATION_ABORTED:
      return {errors::kDeviceIoError, "Interrupted system call"};
    // Any code not listed lands here, ERROR_SUCCESS included, so the words mean something only
    // after a failure.
    default:
      return {errors::kDeviceIoError, "Input/output error"};
  }
}

CallKind KindOfWin32(unsigned long code) {
  switch (code) {
    // A result made from code 0 is kDone yet still carries the default's number and words, so the
    // kind has to be looked at first.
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
    // What a lock attempt that does not wait gets while another handle holds the range.
    case ERROR_LOCK_VIOLATION:
      return CallKind::kBusy;
    // Codes with a precise number can still end here: ERROR_DISK_FULL is kDiskFull to the user but
    // plain kFailed to the file rules.
    default:
      return CallKind::kFailed;
  }
}

// The kind is only a first reading: a caller that knows more replaces it, as a rename turns a
// sharing violation into kHeldOpen.
CallResult ResultForWin32(unsigned long code) {
  const Win32Failure failure = FailureForWin32(code);
  return {KindOfWin32(code), failure.number, failure.reason};
}

void RaiseForWin32(unsigned long code) {
  const Win32Failure failure = FailureForWin32(code);
  throw RunError(failure.number, failure.reason);
}

// Call it straight after the failed call, since another Win32 call in between, even in a
// destructor, can overwrite the thread's code.
void RaiseForLastError() { RaiseForWin32(GetLastError()); }

}  // namespace zymbles
