// Which numbered error a failed system call raises: errno to the error table.
#include <cerrno>

#include "posix/errno_mapping.h"

#include "errors/error_numbers.h"

namespace zymbles {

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
    default:
      return errors::kDeviceIoError;
  }
}

}  // namespace zymbles
