// The entry display: an empty line, the name line framed by arrows, the description.
#pragma once

#include "catalogue/catalogue.h"
#include "services/console.h"

namespace zymbles {

// Reads entry currentEntry and prints it at the cursor. record keeps the stored bytes.
void ShowEntry(Catalogue& catalogue, Console& console);

}  // namespace zymbles
