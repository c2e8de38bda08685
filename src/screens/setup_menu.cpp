// Drawing the setup menu and acting on its keys.
#include "screens/setup_menu.h"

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

void ShowSetupState(Catalogue& catalogue, Console& console) {
  const std::string number = PrintForm(catalogue.currentEntry);
  DrawLine(console, 10, 3, "(1) Incrementing cycle starting with Zymble #" + number + "  ");
  DrawLine(console, 11, 3, "(2) Decrementing cycle starting with Zymble #" + number + "  ");
  DrawLine(console, 20, 1, std::string("Current method: ") + methodLabels[catalogue.method]);
  DrawLine(console, 21, 1, "Current Zymble # is " + number + " which is:  ");
  ShowEntry(catalogue, console);
}

int RunSetupMenu(Catalogue& catalogue, Console& console, Keyboard& keyboard) {
  std::string keyText;
  int signal = 0;
  const int count = ReachableEntries(catalogue.entryCount);
  DrawFixedRows(console);
  for (;;) {
    ShowSetupState(catalogue, console);
    console.Flush();
    KeyEvent event = keyboard.WaitKey();
    while (event.kind == KeyEvent::Kind::kResumed) {
      DrawFixedRows(console);
      ShowSetupState(catalogue, console);
      console.Flush();
      event = keyboard.WaitKey();
    }
    if (event.kind == KeyEvent::Kind::kSignal) signal = event.signal;
    keyText = event.kind == KeyEvent::Kind::kKey ? event.key : "5";
    if (keyText >= "1" && keyText <= "3") {
      catalogue.method = static_cast<std::int16_t>(RoundToInteger(ReadNumber(keyText)) - 1);
    } else if (keyText == "4" || keyText == "5") {
      break;
    } else if (keyText == "A" || keyText == "a") {
      catalogue.currentEntry = StepDown(catalogue.currentEntry, count);
    } else if (keyText == "Z" || keyText == "z") {
      catalogue.currentEntry = StepUp(catalogue.currentEntry, count);
    }
  }
  console.Locate(25, 1);
  if (keyText == "5") {
    console.Print("Aborted.\n");
  } else {
    SaveState(catalogue);
    console.Print("Changes have been saved.\n");
  }
  console.Flush();
  return signal;
}

}  // namespace zymbles
