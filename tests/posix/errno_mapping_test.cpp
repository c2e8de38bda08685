// The errno table, as a table: which error number, and so which message, each errno gives,
// and which of them the file rules retry, fall back on or take for a missing name.
#include "posix/errno_mapping.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace zymbles {
namespace {

TEST(ErrnoTable, EachErrnoGivesItsErrorNumberAndItsKind) {
  const struct {
    int errnoValue;
    int number;
    CallKind kind;
  } cases[] = {
      {ENOENT, 53, CallKind::kNotFound},
      {ENOTDIR, 76, CallKind::kFailed},
      {ELOOP, 76, CallKind::kFailed},
      {EACCES, 70, CallKind::kWriteRefused},
      {EPERM, 70, CallKind::kWriteRefused},
      {EROFS, 75, CallKind::kWriteRefused},
      {EISDIR, 75, CallKind::kFailed},
      {ETXTBSY, 75, CallKind::kFailed},
      {EBUSY, 75, CallKind::kFailed},
      {EWOULDBLOCK, 75, CallKind::kBusy},
      {ENXIO, 75, CallKind::kFailed},
      {ENODEV, 75, CallKind::kFailed},
      {ENAMETOOLONG, 64, CallKind::kFailed},
      {EBADF, 52, CallKind::kFailed},
      {ENOSPC, 61, CallKind::kFailed},
#ifdef EDQUOT
      {EDQUOT, 61, CallKind::kFailed},
#endif
      {EFBIG, 61, CallKind::kFailed},
      {ENOMEM, 7, CallKind::kFailed},
      {EMFILE, 67, CallKind::kFailed},
      {ENFILE, 67, CallKind::kFailed},
#ifdef ENOMEDIUM
      {ENOMEDIUM, 71, CallKind::kFailed},
#endif
      {EINTR, 57, CallKind::kInterrupted},
      {EEXIST, 57, CallKind::kExists},
      {EIO, 57, CallKind::kFailed},
      {EINVAL, 57, CallKind::kFailed},
      {0, 57, CallKind::kDone},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ErrorNumberForErrno(c.errnoValue), c.number) << std::strerror(c.errnoValue);
    EXPECT_EQ(KindOfErrno(c.errnoValue), c.kind) << std::strerror(c.errnoValue);
    const CallResult result = ResultForErrno(c.errnoValue);
    EXPECT_EQ(result.number, c.number);
    EXPECT_STREQ(result.reason, std::strerror(c.errnoValue));
  }
}

}  // namespace
}  // namespace zymbles
