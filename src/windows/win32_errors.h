// Which numbered error a failed Win32 call raises, and the words that tell why.
#pragma once

#include "services/file_primitives.h"

namespace zymbles {

struct Win32Failure {
  int number;          // from errors/error_numbers.h
  const char* reason;  // static text, in the words the POSIX build uses where it has the same case
};

// The error number and reason that a GetLastError() value stands for.
Win32Failure FailureForWin32(unsigned long code);

// The kind of outcome a GetLastError() value is to the file rules.
CallKind KindOfWin32(unsigned long code);
// Both, with the words.
CallResult ResultForWin32(unsigned long code);

// Raises the RunError for a GetLastError() value.
[[noreturn]] void RaiseForWin32(unsigned long code);
// Raises the RunError for the calling thread's GetLastError().
[[noreturn]] void RaiseForLastError();

}  // namespace zymbles
