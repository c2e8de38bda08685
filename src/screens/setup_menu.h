// The setup menu: pick the method and the current entry by single keys, then save or abandon.
#pragma once

#include <cstdint>
#include <optional>

#include "catalogue/catalogue.h"
#include "services/console.h"
#include "services/keyboard.h"

namespace zymbles {

// The three method labels, each 16 characters wide, indexed by method.
extern const char* const methodLabels[3];

// The fewest rows the menu is drawn on: on 24 rows every row stands one higher than on 25.
constexpr int kMenuLeastRows = 24;

// Whether the menu can be drawn on a terminal of this size (80 x 24 or larger).
bool MenuFits(const ScreenSize& size);

// What the menu was left with: whether to save, the entry and method chosen, and the
// number of a signal that ended it (else 0).
struct MenuDecision {
  bool save = false;
  std::int16_t entry = 1;
  Method method = kIncrementing;
  int signal = 0;
};

// Draws the rows that change with the state (10, 11, 20, 21), then the entry from row 22;
// each row shift rows higher (1 on a 24-row terminal, else 0).
void ShowSetupState(Catalogue& catalogue, const MenuDecision& state, Console& console, int shift = 0);

// Runs the menu on the loaded catalogue until "4" (save), "5" or the end of input (no
// save). A signal that asks the program to end leaves it as "5" does. Writes nothing;
// leaves the cursor at column 1 of the menu's last row (25, or 24 on a 24-row terminal).
// An entry above what the header can hold is taken as the last one it can.
// A resize, a resume and Ctrl-L draw the whole screen again at the console's size. While
// the terminal is too small for the menu, one centred line asks for a larger one, and only
// "5", a signal and the end of input are taken.
MenuDecision RunSetupMenu(Catalogue& catalogue, Console& console, Keyboard& keyboard);

// The closing line at the cursor: "Changes have been saved." or "Aborted.", sent at once.
void ShowMenuClosing(bool saved, Console& console);

}  // namespace zymbles
