// Sorting error numbers into their classes and printing each class's message.
#include "errors/error_trap.h"

#include "services/numbers.h"
#include "errors/run_error.h"

namespace zymbles {
namespace {

// Blanks up to column n, counted from the start of the message's current line.
void TabTo(std::string& message, std::size_t column) {
  const std::size_t lineStart = message.rfind('\n') == std::string::npos ? 0 : message.rfind('\n') + 1;
  std::size_t at = message.size() - lineStart + 1;
  if (at > column) {
    message += '\n';
    at = 1;
  }
  message.append(column - at, ' ');
}

}  // namespace

std::string ErrorMessage(int number) {
  std::string message;
  switch (ClassOfError(number)) {
    case ErrorClass::kMemory:
      message = "An OUT OF MEMORY error has occured.  Program aborted.\n";
      break;
    case ErrorClass::kDamagedFile:
      message = "The file ZYMBLE.DAT has been internally damaged.  Program aborted.\n";
      break;
    case ErrorClass::kNoAccess:
      message =
          "Unable to access ZYMBLE.DAT make sure it is in the same directory as\n"
          "ZYMBLES.EXE and it is located in the current directory.  An example:\n";
      TabTo(message, 5);
      message += "cd <directory that contains ZYMBLES>\n";
      TabTo(message, 5);
      message += "ZYMBLES\n";
      break;
    case ErrorClass::kUnexpected:
      message = "An unexpected error has occured (code #" + PrintForm(number) +
                ").  Please send this\n"
                "error code to this program's author so that he can fix this bug.\n"
                "Also, make sure you have a copy of the original, unmodified program.\n"
                "Thank you.\n";
      break;
  }
  return message;
}

int ErrorTrap(int number, Console& console) {
  console.Message(ErrorMessage(number));
  return kFailureStatus;
}

}  // namespace zymbles
