// Finding the catalogue: the exact name first, then the first name, in byte order, equal to it ignoring case.
#include "catalogue/find_catalogue.h"

#include <algorithm>
#include <optional>

#include "catalogue/catalogue_format.h"
#include "errors/run_error.h"
#include "services/text.h"

namespace zymbles {
namespace {

// How far a search in a folder went: the name it opened, or tried last, and whether the
// failure, if any, is the folder's own.
struct FolderSearch {
  std::string tried;     // as it was opened: in the current folder, the name alone
  bool listing = false;  // the folder was being listed
  bool missing = false;  // the folder holds no name that is the catalogue's
};

// folder is "." for the current one, so that its names are opened as they are listed.
std::unique_ptr<File> OpenInFolder(FileSystem& fileSystem, std::string_view folder, FolderSearch& search) {
  const auto inFolder = [&](std::string_view name) { return folder == "." ? std::string(name) : PathIn(folder, name); };
  search.tried = inFolder(kCatalogueName);
  try {
    return fileSystem.OpenLocked(search.tried);
  } catch (const RunError& error) {
    if (error.Number() != errors::kFileNotFound) throw;
  }
  search.listing = true;
  std::optional<std::string> first;
  for (const std::string& name : fileSystem.ListNames(folder)) {
    if (EqualIgnoringAsciiCase(name, kCatalogueName) && (!first || name < *first)) first = name;
  }
  if (!first) {
    search.missing = true;
    throw RunError(errors::kFileNotFound);
  }
  search.listing = false;
  search.tried = inFolder(*first);
  return fileSystem.OpenLocked(search.tried);
}

}  // namespace

std::unique_ptr<File> OpenCatalogueFile(FileSystem& fileSystem, std::string* openedName) {
  FolderSearch search;
  try {
    std::unique_ptr<File> file = OpenInFolder(fileSystem, ".", search);
    if (openedName != nullptr) *openedName = search.tried;
    return file;
  } catch (const RunError&) {
    if (openedName != nullptr) *openedName = search.tried;
    throw;
  }
}

std::unique_ptr<File> OpenCatalogueFile(FileSystem& fileSystem, const CatalogueName& name, CataloguePlace& place) {
  place = CataloguePlace{};
  place.inUse = true;
  if (name.kind != PathKind::kFolder) {
    // Named outright: whatever it is, opening it tells what is wrong with it.
    place.path = name.path;
    place.folder = place.path;
    return fileSystem.OpenLocked(name.path);
  }
  place.folder = name.path.empty() ? "." : name.path;
  FolderSearch search;
  // The place names what a failure, now or later in the run, concerns: the file, or the
  // folder when listing it failed or it holds no catalogue.
  const auto tell = [&] {
    place.path = search.listing || search.missing ? place.folder : search.tried;
    place.missing = search.missing;
  };
  try {
    std::unique_ptr<File> file = OpenInFolder(fileSystem, place.folder, search);
    tell();
    return file;
  } catch (const RunError&) {
    tell();
    throw;
  }
}

}  // namespace zymbles
