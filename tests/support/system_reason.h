// The system's words for an errno value, as the programs print them: the one part of a
// message that differs between C libraries (glibc, musl, the BSDs' and macOS's libc).
#pragma once

#include <cstring>
#include <string>

namespace zymbles::testing {

// strerror's text here and now, so that a test compares the program's own part of a message
// and takes the reason from the C library it runs on.
inline std::string SystemReason(int errnoValue) { return std::strerror(errnoValue); }

}  // namespace zymbles::testing
