// The error trap: the one place a numbered error becomes its fixed message and ends the run.
#pragma once

#include <string>
#include <string_view>

#include "errors/catalogue_damaged.h"
#include "errors/error_numbers.h"
#include "services/console.h"

namespace zymbles {

constexpr int kFailureStatus = 1;

// The whole message for an error number, line breaks included.
std::string ErrorMessage(int number);
// Prints the message at the cursor and gives the exit status the run ends with.
int ErrorTrap(int number, Console& console);

}  // namespace zymbles
