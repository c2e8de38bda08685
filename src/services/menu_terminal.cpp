// The lines that refuse the setup menu, the same on every platform.
#include "services/menu_terminal.h"

namespace zymbles {

// Maps each finding about the output to a fixed line ending in a newline, or to an empty view when
// the menu may draw. The views point at string literals, so they stay valid for the whole run.
std::string_view MenuRefusal(MenuTerminal terminal) {
  switch (terminal) {
    case MenuTerminal::kUsable: return {};
    case MenuTerminal::kNotATerminal:
      return "zymbles: the setup menu needs a terminal; standard output is a file or a pipe\n";
    case MenuTerminal::kTypeUnset: return "zymbles: the setup menu needs a terminal with cursor movement (TERM is not set)\n";
    case MenuTerminal::kTypeEmpty: return "zymbles: the setup menu needs a terminal with cursor movement (TERM is empty)\n";
    case MenuTerminal::kTypeDumb: return "zymbles: the setup menu needs a terminal with cursor movement (TERM is \"dumb\")\n";
    case MenuTerminal::kNoCursorSequences:
      return "zymbles: the setup menu needs a console that can move the cursor (virtual-terminal processing)\n";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "zymbles: the setup menu cannot be drawn here\n";
}

}  // namespace zymbles
