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

constexpr char kRedrawKey[] = "\x0c";  // Ctrl-L

// Output that is no terminal has no size: it is drawn on as an 80 x 25 screen.
bool Fits(const std::optional<ScreenSize>& size) { return !size || MenuFits(*size); }

int ShiftFor(const std::optional<ScreenSize>& size) { return size && size->rows < kScreenRows ? 1 : 0; }

bool SameSize(const std::optional<ScreenSize>& a, const std::optional<ScreenSize>& b) {
  if (!a || !b) return !a && !b;
  return a->columns == b->columns && a->rows == b->rows;
}

void DrawLine(Console& console, int row, int column, const std::string& text) {
  console.Locate(row, column);
  console.Print(text + '\n');
}

void DrawFixedRows(Console& console, int shift) {
  console.ViewportAndClear();
  console.Locate(1, 1);
  console.Print("\n\n\n");
  DrawLine(console, 6 - shift, 1, "<-= Setup Menu =->");
  DrawLine(console, 8 - shift, 1, "Options for choosing Zymbles:");
  DrawLine(console, 12 - shift, 3, "(3) Random choice (repeats may occur)");
  DrawLine(console, 13 - shift, 3, "(4) Exit and save changes");
  DrawLine(console, 14 - shift, 3, "(5) Abort without saving changes");
  DrawLine(console, 16 - shift, 3, "or use the 'A' or 'Z' keys to change current Zymble #");
}

// One line in the middle of the cleared screen, cut to its width; no line break, so nothing scrolls.
void DrawSizeRequest(Console& console, const ScreenSize& size) {
  console.ViewportAndClear();
  std::string text = "The setup menu needs " + Decimal(kScreenColumns) + " x " + Decimal(kMenuLeastRows) +
                     "; this terminal is " + Decimal(size.columns) + " x " + Decimal(size.rows);
  const int width = static_cast<int>(text.size());
  if (width > size.columns) text.resize(static_cast<std::size_t>(size.columns));
  console.Locate((size.rows + 1) / 2, std::max(1, (size.columns - width) / 2 + 1));
  console.Print(text);
}

// Everything the screen shows, drawn afresh for the size: the menu, or the request for a larger terminal.
void DrawWhole(Catalogue& catalogue, const MenuDecision& state, Console& console,
               const std::optional<ScreenSize>& size) {
  if (!Fits(size)) {
    DrawSizeRequest(console, *size);
    return;
  }
  DrawFixedRows(console, ShiftFor(size));
  ShowSetupState(catalogue, state, console, ShiftFor(size));
}

}  // namespace

bool MenuFits(const ScreenSize& size) { return size.columns >= kScreenColumns && size.rows >= kMenuLeastRows; }

void ShowSetupState(Catalogue& catalogue, const MenuDecision& state, Console& console, int shift) {
  const std::string number = PrintForm(state.entry);
  DrawLine(console, 10 - shift, 3, "(1) Incrementing cycle starting with Zymble #" + number + "  ");
  DrawLine(console, 11 - shift, 3, "(2) Decrementing cycle starting with Zymble #" + number + "  ");
  DrawLine(console, 20 - shift, 1, std::string("Current method: ") + methodLabels[state.method]);
  DrawLine(console, 21 - shift, 1, "Current Zymble # is " + number + " which is:  ");
  ShowEntry(catalogue, state.entry, console);
}

MenuDecision RunSetupMenu(Catalogue& catalogue, Console& console, Keyboard& keyboard) {
  MenuDecision state;
  // Four characters keep the entry in the header: never offer one that cannot be stored.
  state.entry = static_cast<std::int16_t>(std::min<int>(catalogue.currentEntry, kMaxStoredEntry));
  state.method = catalogue.method;
  const int count = HighestStorableEntry(catalogue.entryCount);
  std::string keyText;
  // The size the screen was last drawn for: a key that finds another size redraws it whole.
  std::optional<ScreenSize> drawnFor = console.Size();
  DrawWhole(catalogue, state, console, drawnFor);
  for (;;) {
    console.Flush();
    const KeyEvent event = keyboard.WaitKey();
    if (event.kind == KeyEvent::Kind::kResumed || event.kind == KeyEvent::Kind::kResized ||
        (event.kind == KeyEvent::Kind::kKey && event.key == kRedrawKey)) {
      drawnFor = console.Size();
      DrawWhole(catalogue, state, console, drawnFor);
      continue;
    }
    if (event.kind == KeyEvent::Kind::kSignal) state.signal = event.signal;
    keyText = event.kind == KeyEvent::Kind::kKey ? event.key : "5";
    const std::optional<ScreenSize> size = console.Size();
    if (!Fits(drawnFor) || !Fits(size)) {
      // The menu is not on the screen: a key typed blind changes nothing, but "5" still leaves.
      if (keyText == "5") break;
      if (!SameSize(size, drawnFor)) {
        drawnFor = size;
        DrawWhole(catalogue, state, console, drawnFor);
      }
      continue;
    }
    if (keyText >= "1" && keyText <= "3") {
      state.method = static_cast<Method>(RoundToInteger(ReadNumber(keyText)) - 1);
    } else if (keyText == "4" || keyText == "5") {
      break;
    } else if (keyText == "A" || keyText == "a") {
      state.entry = StepDown(state.entry, count);
    } else if (keyText == "Z" || keyText == "z") {
      state.entry = StepUp(state.entry, count);
    }
    if (SameSize(size, drawnFor)) {
      ShowSetupState(catalogue, state, console, ShiftFor(drawnFor));
    } else {
      drawnFor = size;
      DrawWhole(catalogue, state, console, drawnFor);
    }
  }
  state.save = keyText == "4";
  // The closing line comes on the last row of the menu, or of a terminal too small for it.
  const std::optional<ScreenSize> size = console.Size();
  console.Locate(size ? std::min(size->rows, kScreenRows) : kScreenRows, 1);
  return state;
}

void ShowMenuClosing(bool saved, Console& console) {
  console.Print(saved ? "Changes have been saved.\n" : "Aborted.\n");
  console.Flush();
}

}  // namespace zymbles
