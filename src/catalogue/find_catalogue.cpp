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

}  // namespace

std::unique_ptr<File> OpenCatalogueFile(FileSystem& fileSystem, std::string* openedName) {
  if (openedName != nullptr) *openedName = kCatalogueName;
  try {
    return fileSystem.OpenLocked(kCatalogueName);
  } catch (const RunError& error) {
    if (error.Number() != errors::kFileNotFound) throw;
  }
  std::optional<std::string> first;
  for (const std::string& name : fileSystem.ListNames(".")) {
    if (EqualIgnoringCase(name, kCatalogueName) && (!first || name < *first)) first = name;
  }
  if (!first) throw RunError(errors::kFileNotFound);
  if (openedName != nullptr) *openedName = *first;
  return fileSystem.OpenLocked(*first);
}

}  // namespace zymbles
