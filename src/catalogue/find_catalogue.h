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

// Whether the opened file is a text source of a catalogue rather than a catalogue: its start
// (up to kTextSourceSample bytes) is UTF-8 text with no control character but TAB, CR and LF,
// and a line there that is no comment holds a TAB after its stem. Asked only of a file that
// failed as a catalogue, so that its message can name the build that makes one.
constexpr std::size_t kTextSourceSample = 4096;
bool IsTextSource(File& file);

}  // namespace zymbles
