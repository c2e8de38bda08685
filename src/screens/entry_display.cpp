// Printing the current entry.
#include "screens/entry_display.h"

#include "services/cp437.h"

namespace zymbles {
namespace {

constexpr std::string_view kNameEnd = "ZYMBLE =->               ";

std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

}  // namespace

void ShowEntry(Catalogue& catalogue, int n, Console& console) {
  ReadEntry(catalogue, n);
  console.Print("\n<-= ");
  // Each field is unscrambled only when it is due, so a damaged byte stops the display
  // right where that field would begin.
  std::string line = Cp437ToUtf8(TrimTrailingBlanks(Unscramble(catalogue.record.name())));
  line += kNameEnd;
  line += '\n';
  console.Print(line);
  line = Cp437ToUtf8(Unscramble(catalogue.record.text()));
  line += '\n';
  console.Print(line);
}

}  // namespace zymbles
