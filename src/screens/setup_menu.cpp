// Drawing the setup menu and acting on its keys.
#include "screens/setup_menu.h"

#include <algorithm>
#include <string>

#include "screens/entry_display.h"
#include "selection/advance_selection.h"
#include "services/numbers.h"

namespace zymbles {

const char* const methodLabels[3] = {"(1) Incrementing", "(2) Decrementing", "(3) Random      "};

namespace {

void DrawLine(Console& console, int row, int column, const std::string& text) {
  console.Locate(row, column);
  console.Print(text + '\n');
}

void DrawFixedRows(Console& console) {
  console.ViewportAndClear();
  console.Locate(1, 1);
  console.Print("\n\n\n");
  DrawLine(console, 6, 1, "<-= Setup Menu =->");
  DrawLine(console, 8, 1, "Options for choosing Zymbles:");
  DrawLine(console, 12, 3, "(3) Random choice (repeats may occur)");
  DrawLine(console, 13, 3, "(4) Exit and save changes");
  DrawLine(console, 14, 3, "(5) Abort without saving changes");
  DrawLine(console, 16, 3, "or use the 'A' or 'Z' keys to change current Zymble #");
}

}  // namespace

void ShowSetupState(Catalogue& catalogue, const MenuDecision& state, Console& console) {
  const std::string number = PrintForm(state.entry);
  DrawLine(console, 10, 3, "(1) Incrementing cycle starting with Zymble #" + number + "  ");
  DrawLine(console, 11, 3, "(2) Decrementing cycle starting with Zymble #" + number + "  ");
  DrawLine(console, 20, 1, std::string("Current method: ") + methodLabels[state.method]);
  DrawLine(console, 21, 1, "Current Zymble # is " + number + " which is:  ");
  ShowEntry(catalogue, state.entry, console);
}

MenuDecision RunSetupMenu(Catalogue& catalogue, Console& console, Keyboard& keyboard) {
  MenuDecision state;
  // Four characters keep the entry in the header: never offer one that cannot be stored.
  state.entry = static_cast<std::int16_t>(std::min<int>(catalogue.currentEntry, kMaxStoredEntry));
  state.method = catalogue.method;
  const int count = ReachableEntries(catalogue.entryCount);
  std::string keyText;
  DrawFixedRows(console);
  for (;;) {
    ShowSetupState(catalogue, state, console);
    console.Flush();
    KeyEvent event = keyboard.WaitKey();
    while (event.kind == KeyEvent::Kind::kResumed || event.kind == KeyEvent::Kind::kResized) {
      DrawFixedRows(console);
      ShowSetupState(catalogue, state, console);
      console.Flush();
      event = keyboard.WaitKey();
    }
    if (event.kind == KeyEvent::Kind::kSignal) state.signal = event.signal;
    keyText = event.kind == KeyEvent::Kind::kKey ? event.key : "5";
    if (keyText >= "1" && keyText <= "3") {
      state.method = static_cast<Method>(RoundToInteger(ReadNumber(keyText)) - 1);
    } else if (keyText == "4" || keyText == "5") {
      break;
    } else if (keyText == "A" || keyText == "a") {
      state.entry = StepDown(state.entry, count);
    } else if (keyText == "Z" || keyText == "z") {
      state.entry = StepUp(state.entry, count);
    }
  }
  state.save = keyText == "4";
  console.Locate(25, 1);
  return state;
}

void ShowMenuClosing(bool saved, Console& console) {
  console.Print(saved ? "Changes have been saved.\n" : "Aborted.\n");
  console.Flush();
}

}  // namespace zymbles
