// Finding the catalogue in a folder: "zymble.dat", else a name equal to it ignoring case; or a file named outright.
#pragma once

#include <memory>
#include <string>

#include "catalogue/catalogue_place.h"
#include "services/file_system.h"

namespace zymbles {

// Opens and locks the current folder's catalogue; a missing one raises error 53 and is never created.
// When openedName is given it receives the name that was opened, or, when the open
// raises, the name whose open failed last (a name found in the listing may be a dangling link).
std::unique_ptr<File> OpenCatalogueFile(FileSystem& fileSystem, std::string* openedName = nullptr);
// The same for the catalogue a command line names. Whether it returns or raises, place tells
// the file or folder the search came to, so that a failure then or later can name it.
std::unique_ptr<File> OpenCatalogueFile(FileSystem& fileSystem, const CatalogueName& name, CataloguePlace& place);

}  // namespace zymbles
