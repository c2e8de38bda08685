// Whether the setup menu may draw on the program's output, and the one line that tells why not.
#pragma once

#include <string_view>

namespace zymbles {

// What each platform finds its standard output to be, for the menu, which draws by moving the cursor.
enum class MenuTerminal {
  kUsable,
  kNotATerminal,      // a file or a pipe: the menu's sequences would land in it as text
  kTypeUnset,         // TERM is not set
  kTypeEmpty,         // TERM is empty
  kTypeDumb,          // TERM is "dumb"
  kNoCursorSequences  // a console that shows the cursor sequences as text
};

// The line told on standard error when the menu is refused; empty for kUsable.
std::string_view MenuRefusal(MenuTerminal terminal);

}  // namespace zymbles
