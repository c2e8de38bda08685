// The open catalogue and its operations: load and check the state, read an entry, save the state.
#pragma once

#include <cstdint>
#include <memory>

#include "catalogue/catalogue_format.h"
#include "catalogue/catalogue_place.h"
#include "errors/catalogue_damaged.h"
#include "services/file_system.h"

namespace zymbles {

struct Catalogue {
  std::unique_ptr<File> file;
  std::int16_t entryCount = 0;
  std::int16_t currentEntry = 0;
  Method method = kIncrementing;  // judged sound at load
  CatalogueRecord record;  // every read or write of the file goes through it
  CatalogueRecord loadedHeader;  // the header as read at load, put back when a save fails part-way
};

// Opens the catalogue (exclusively locked until it is closed), counts the entries and
// reads the saved state; raises CatalogueDamaged when the state is out of range.
// place tells, should the load fail, which file or folder the failure concerned.
Catalogue LoadCatalogue(FileSystem& fileSystem, const CatalogueName& name, CataloguePlace& place);
// The current folder's catalogue.
Catalogue LoadCatalogue(FileSystem& fileSystem);
// Takes the lock again after File::Unlock: false when another catalogue took this one's
// place meanwhile. Counts the entries and reads the header anew, as the one to put back
// should the save fail.
bool RelockCatalogue(Catalogue& catalogue);
// Reads entry n into catalogue.record.
void ReadEntry(Catalogue& catalogue, int n);
// Writes currentEntry and method into the header record.
void SaveState(Catalogue& catalogue);
// Writes header as record 1. When that fails, part of it may have reached the file, so
// previous is written back (as far as that goes) before the failure is raised again.
void WriteHeaderOrRestore(File& file, const CatalogueRecord& header, const CatalogueRecord& previous);

}  // namespace zymbles
