// Loading, reading and saving the catalogue through its one record buffer.
#include "catalogue/catalogue.h"

#include "catalogue/find_catalogue.h"
#include "errors/run_error.h"

namespace zymbles {

Catalogue LoadCatalogue(FileSystem& fileSystem, const CatalogueName& name, CataloguePlace& place) {
  Catalogue catalogue;
  catalogue.file = OpenCatalogueFile(fileSystem, name, place);
  catalogue.entryCount = EntryCountForLength(catalogue.file->Length());
  catalogue.file->ReadAt(0, catalogue.record.bytes.data(), kRecordLength);
  catalogue.loadedHeader = catalogue.record;
  const HeaderState state = DecodeHeader(catalogue.record);
  place.entryCount = catalogue.entryCount;
  place.state = state;
  place.stateRead = true;
  if (!StateFits(state, catalogue.entryCount)) throw CatalogueDamaged();
  catalogue.currentEntry = state.currentEntry;
  catalogue.method = static_cast<Method>(state.method);
  return catalogue;
}

Catalogue LoadCatalogue(FileSystem& fileSystem) {
  CataloguePlace place;
  return LoadCatalogue(fileSystem, CatalogueName{}, place);
}

bool RelockCatalogue(Catalogue& catalogue) {
  if (!catalogue.file->Relock()) return false;
  catalogue.entryCount = EntryCountForLength(catalogue.file->Length());
  catalogue.file->ReadAt(0, catalogue.loadedHeader.bytes.data(), kRecordLength);
  return true;
}

void ReadEntry(Catalogue& catalogue, int n) {
  if (n < 1) throw RunError(errors::kBadRecordNumber);
  catalogue.file->ReadAt(static_cast<std::uint64_t>(n) * kRecordLength, catalogue.record.bytes.data(), kRecordLength);
}

void SaveState(Catalogue& catalogue) {
  catalogue.record = EncodeHeader(catalogue.currentEntry, catalogue.method);
  WriteHeaderOrRestore(*catalogue.file, catalogue.record, catalogue.loadedHeader);
}

void WriteHeaderOrRestore(File& file, const CatalogueRecord& header, const CatalogueRecord& previous) {
  try {
    file.WriteAt(0, {header.bytes.data(), kRecordLength});
  } catch (const RunError&) {
    // A short write and then a failure would leave a header of old and new bytes.
    try {
      file.WriteAt(0, {previous.bytes.data(), kRecordLength});
    } catch (const RunError&) {
      // Best effort: the failure reported is the first one.
    }
    throw;
  }
}

}  // namespace zymbles
