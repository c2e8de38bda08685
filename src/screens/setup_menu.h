// The setup menu: pick the method and the current entry by single keys, then save or abandon.
#pragma once

#include <cstdint>

#include "catalogue/catalogue.h"
#include "services/console.h"
#include "services/keyboard.h"

namespace zymbles {

// The three method labels, each 16 characters wide, indexed by method.
extern const char* const methodLabels[3];

// What the menu was left with: whether to save, the entry and method chosen, and the
// number of a signal that ended it (else 0).
struct MenuDecision {
  bool save = false;
  std::int16_t entry = 1;
  Method method = kIncrementing;
  int signal = 0;
};

// Draws the rows that change with the state (10, 11, 20, 21), then the entry from row 22.
void ShowSetupState(Catalogue& catalogue, const MenuDecision& state, Console& console);

// Runs the menu on the loaded catalogue until "4" (save), "5" or the end of input (no
// save). A signal that asks the program to end leaves it as "5" does. Writes nothing;
// leaves the cursor at row 25, column 1. An entry above what the header can hold is
// taken as the last one it can.
MenuDecision RunSetupMenu(Catalogue& catalogue, Console& console, Keyboard& keyboard);

// The closing line at the cursor: "Changes have been saved." or "Aborted.", sent at once.
void ShowMenuClosing(bool saved, Console& console);

}  // namespace zymbles
