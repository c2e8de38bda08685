// Which numbered error a failed system call raises: errno to the error table.
#include "posix/errno_mapping.h"

#include <cerrno>
#include <cstring>

#include "errors/error_numbers.h"

namespace zymbles {

// Several errno values share one number, so the number alone can't tell ENOTDIR from ELOOP; the
// strerror text that ResultForErrno adds keeps them apart.
int ErrorNumberForErrno(int errnoValue) {
  switch (errnoValue) {
    case ENOENT:
      return errors::kFileNotFound;
    case ENOTDIR:
    case ELOOP:
      return errors::kPathNotFound;
    case EACCES:
    case EPERM:
      return errors::kPermissionDenied;
    case EROFS:
    case EISDIR:
    case ETXTBSY:
    case EBUSY:
    // On Linux EAGAIN has this same value, so a case of its own would not compile there.
    case EWOULDBLOCK:
    case ENXIO:
    case ENODEV:
      return errors::kPathFileAccessError;
    case ENAMETOOLONG:
      return errors::kBadFileName;
    case EBADF:
      return errors::kBadFileNameOrNumber;
    case ENOSPC:
#ifdef EDQUOT
    // A used-up quota counts as a full disk, which ErrorMessage tells by its number even when
    // standard output failed.
    case EDQUOT:
#endif
    case EFBIG:
      return errors::kDiskFull;
    case ENOMEM:
      return errors::kOutOfMemory;
    case EMFILE:
    case ENFILE:
      return errors::kTooManyFiles;
#ifdef ENOMEDIUM  // Linux only
    case ENOMEDIUM:
      return errors::kDiskNotReady;
#endif
    // Zero lands here too: a kDone result still carries kDeviceIoError, so the kind must be looked
    // at before the number.
    default:
      return errors::kDeviceIoError;
  }
}

// Grouped apart from the numbers: EROFS is kWriteRefused here, as EACCES is, but gets
// kPathFileAccessError above.
CallKind KindOfErrno(int errnoValue) {
  switch (errnoValue) {
    case 0:
      return CallKind::kDone;
    case EINTR:
      return CallKind::kInterrupted;
    case ENOENT:
      return CallKind::kNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return CallKind::kWriteRefused;
    case EEXIST:
      return CallKind::kExists;
    case EWOULDBLOCK:
      return CallKind::kBusy;
    default:
      return CallKind::kFailed;
  }
}

CallResult ResultForErrno(int errnoValue) {
  return {KindOfErrno(errnoValue), ErrorNumberForErrno(errnoValue), std::strerror(errnoValue)};
}

}  // namespace zymbles
