// Which numbered error a failed system call raises, and which kind of outcome the file rules see.
#pragma once

#include "services/file_primitives.h"

namespace zymbles {

// The error number that a failed system call's errno stands for.
int ErrorNumberForErrno(int errnoValue);
// The kind of outcome an errno is to the file rules.
CallKind KindOfErrno(int errnoValue);
// Both, with the system's words.
CallResult ResultForErrno(int errnoValue);

}  // namespace zymbles
