// What a POSIX program's main asks of the system besides the four services.
#include "posix/system_services.h"

#include <unistd.h>

#include "posix/terminal_mode.h"
#include "posix/write_all.h"

namespace zymbles {

std::optional<ScreenSize> DisplaySize() { return SizeOfTerminal(STDOUT_FILENO); }

void WriteToStandardError(std::string_view text) { WriteAll(STDERR_FILENO, text); }

}  // namespace zymbles
