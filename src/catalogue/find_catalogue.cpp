// Finding the catalogue: the exact name first, then the first name, in byte order, equal to it ignoring case.
#include "catalogue/find_catalogue.h"

#include <algorithm>
#include <optional>

#include "catalogue/catalogue_format.h"
#include "errors/run_error.h"

namespace zymbles {
namespace {

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

// folder is "." for the current one, so that its names are opened as they are listed.
std::unique_ptr<File> OpenInFolder(FileSystem& fileSystem, std::string_view folder, std::string* openedName,
                                   CataloguePlace* place) {
  const auto inFolder = [&](std::string_view name) { return folder == "." ? std::string(name) : PathIn(folder, name); };
  const auto trying = [&](std::string_view name) {
    if (openedName != nullptr) *openedName = inFolder(name);
    if (place != nullptr) place->path = PathIn(place->folder, name);
  };
  trying(kCatalogueName);
  try {
    return fileSystem.OpenLocked(inFolder(kCatalogueName));
  } catch (const RunError& error) {
    if (error.Number() != errors::kFileNotFound) throw;
  }
  // A listing that fails is the folder's failure.
  if (place != nullptr) place->path = place->folder;
  std::optional<std::string> first;
  for (const std::string& name : fileSystem.ListNames(folder)) {
    if (EqualIgnoringCase(name, kCatalogueName) && (!first || name < *first)) first = name;
  }
  if (!first) {
    if (place != nullptr) place->missing = true;
    throw RunError(errors::kFileNotFound);
  }
  trying(*first);
  return fileSystem.OpenLocked(inFolder(*first));
}

}  // namespace

std::unique_ptr<File> OpenCatalogueFile(FileSystem& fileSystem, std::string* openedName) {
  return OpenInFolder(fileSystem, ".", openedName, nullptr);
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
  return OpenInFolder(fileSystem, name.path.empty() ? "." : name.path, nullptr, &place);
}

}  // namespace zymbles
