// Finding the catalogue: the exact name first, then the first name, in byte order, equal to it ignoring case.
#include "catalogue/find_catalogue.h"

#include <algorithm>
#include <optional>

#include "catalogue/catalogue_format.h"
#include "errors/run_error.h"
#include "services/cp437.h"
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

// Text a person wrote: UTF-8 (where the sample is cut from a longer file, a sequence its
// end cuts passes), no control character but TAB, CR and LF. A catalogue's scrambled
// records are none.
bool IsReadableText(std::string_view bytes, bool cut) {
  for (std::size_t at = 0; at < bytes.size();) {
    const auto byte = static_cast<unsigned char>(bytes[at]);
    if ((byte < 0x20 && byte != '\t' && byte != '\r' && byte != '\n') || byte == 0x7F) return false;
    char32_t codePoint = 0;
    const std::size_t length = DecodeUtf8(bytes.substr(at), codePoint);
    const bool broken = codePoint == kReplacementCharacter && length == 1;
    if (broken && !(cut && bytes.size() - at < kMostUtf8Bytes)) return false;
    at += length;
  }
  return true;
}

}  // namespace

bool IsTextSource(File& file) {
  const std::uint64_t fileLength = file.Length();
  const std::size_t length = static_cast<std::size_t>(std::min<std::uint64_t>(fileLength, kTextSourceSample));
  std::string sample(length, '\0');
  file.ReadAt(0, sample.data(), sample.size());
  if (sample.starts_with("\xEF\xBB\xBF")) sample.erase(0, 3);
  if (!IsReadableText(sample, fileLength > length)) return false;
  for (std::size_t start = 0; start < sample.size();) {
    std::size_t end = sample.find('\n', start);
    if (end == std::string::npos) end = sample.size();
    const std::string_view line = std::string_view(sample).substr(start, end - start);
    const std::size_t tab = line.find('\t');
    if (!line.starts_with('#') && tab != std::string_view::npos && tab > 0) return true;
    start = end + 1;
  }
  return false;
}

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
