// The entry display: an empty line, the name line framed by arrows, the description.
#pragma once

#include "catalogue/catalogue.h"
#include "services/console.h"

namespace zymbles {

// Reads entry n and prints it at the cursor. catalogue.entry keeps the stored bytes.
void ShowEntry(Catalogue& catalogue, int n, Console& console);

}  // namespace zymbles
