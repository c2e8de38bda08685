// The program's one pass: load the catalogue, show the entry, move on, save; or the setup menu.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "errors/run_outcome.h"
#include "services/keyboard.h"
#include "services/services.h"

namespace zymbles {

// Told on standard error when the menu's catalogue was replaced or cut short while the menu
// waited for keys: the choice made on the old file is not written into the new one.
constexpr std::string_view kCatalogueChangedMessage =
    "zymbles: ZYMBLE.DAT changed while the menu was open; nothing saved\n";

// The arguments joined with single blanks, leading blanks removed, a to z upper-cased.
std::string CommandTail(const std::vector<std::string>& arguments);

// Whether the tail asks for the setup menu ("/S" anywhere in it).
bool WantsSetupMenu(std::string_view commandTail);

// Waits as "/P" in the tail asks, or returns at once. Returns the number of a signal
// that ended the wait, else 0. Needs no allocation.
int PauseIfRequested(std::string_view commandTail, Keyboard& keyboard);

// Asked before the setup menu opens; false ends the run with status 1, the reason told.
using MenuCheck = bool (*)();

// Runs the program on its command line (argv[0] the program's name) and returns how it ended:
// the exit status (2 for a command line refused before anything is opened), or the signal that
// ended it. Every failure, running out of memory included, ends here with its message and
// kFailureStatus.
RunOutcome Main(int argc, const char* const* argv, Services& services, MenuCheck menuMayOpen = nullptr);

}  // namespace zymbles
