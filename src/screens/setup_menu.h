// The setup menu: pick the method and the current entry by single keys, then save or abandon.
#pragma once

#include "catalogue/catalogue.h"
#include "services/console.h"
#include "services/keyboard.h"

namespace zymbles {

// The three method labels, each 16 characters wide, indexed by method.
extern const char* const methodLabels[3];

// Draws the rows that change with the state (10, 11, 20, 21), then the entry from row 22.
void ShowSetupState(Catalogue& catalogue, Console& console);

// Runs the menu until "4" (save), "5" or the end of input (nothing written). A signal
// that asks the program to end leaves it as "5" does; its number is returned, else 0.
int RunSetupMenu(Catalogue& catalogue, Console& console, Keyboard& keyboard);

}  // namespace zymbles
