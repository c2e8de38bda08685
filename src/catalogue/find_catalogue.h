// Finding the catalogue in the current folder: "zymble.dat", else a name equal to it ignoring case.
#pragma once

#include <memory>
#include <string>

#include "services/file_system.h"

namespace zymbles {

// Opens and locks the catalogue; a missing one raises error 53 and is never created.
// When openedName is given it receives the name that was opened, or, when the open
// raises, the name whose open failed last (a name found in the listing may be a dangling link).
std::unique_ptr<File> OpenCatalogueFile(FileSystem& fileSystem, std::string* openedName = nullptr);

}  // namespace zymbles
