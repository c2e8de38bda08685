// The error trap: the one place a numbered error becomes its fixed message and ends the run.
#pragma once

#include <string>
#include <string_view>

#include "services/console.h"

namespace zymbles {

constexpr int kFailureStatus = 1;
constexpr std::string_view kDamageMessage = "ZYMBLE.DAT has internal damage.  Aborted.\n";

enum class ErrorClass { kMemory, kDamagedFile, kNoAccess, kUnexpected };

ErrorClass ClassOfError(int number);
// The whole message for an error number, line breaks included.
std::string ErrorMessage(int number);
// Prints the message at the cursor and gives the exit status the run ends with.
int ErrorTrap(int number, Console& console);

}  // namespace zymbles
