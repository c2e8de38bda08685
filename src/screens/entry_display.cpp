// Printing the current entry.
#include "screens/entry_display.h"

#include "services/cp437.h"
#include "services/text.h"

namespace zymbles {
namespace {

constexpr std::string_view kNameEnd = "ZYMBLE =->               ";

}  // namespace

void ShowEntry(Catalogue& catalogue, int n, Console& console) {
  ReadEntry(catalogue, n);
  console.Print("\n<-= ");
  // Each field is unscrambled only when it is due, so a damaged byte stops the display
  // right where that field would begin.
  std::string line = Cp437ToUtf8(TrimTrailingBlanks(Unscramble(catalogue.entry.name())));
  line += kNameEnd;
  line += '\n';
  console.Print(line);
  line = Cp437ToUtf8(Unscramble(catalogue.entry.text()));
  line += '\n';
  console.Print(line);
}

}  // namespace zymbles
