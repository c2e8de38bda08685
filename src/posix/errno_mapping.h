// Which numbered error a failed system call raises.
#pragma once

namespace zymbles {

// The error number that a failed system call's errno stands for.
int ErrorNumberForErrno(int errnoValue);

}  // namespace zymbles
