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
  CatalogueRecord entry;  // the entry ReadEntry read last, as stored (scrambled)
  CatalogueRecord loadedHeader;  // the header as read at load, put back when a save fails part-way
  std::uint64_t unlockedLength = 0;   // the length, and a digest of all records
  std::uint64_t unlockedDigest = 0;   // past the header, when the lock was given up
};

// Opens the catalogue (exclusively locked until it is closed), counts the entries and
// reads the saved state; raises CatalogueDamaged when the state is out of range.
// place tells, should the load fail, which file or folder the failure concerned.
Catalogue LoadCatalogue(FileSystem& fileSystem, const CatalogueName& name, CataloguePlace& place);
// Gives up the lock while the menu waits, noting first the length and what the records past
// the header hold.
void UnlockCatalogue(Catalogue& catalogue);
// Takes the lock again after UnlockCatalogue: false when the catalogue changed meanwhile, that
// is when another catalogue took this one's place, or its length or its entries are not what
// they were (a build that rewrote it in place, as where it cannot rename, keeps the file's
// identity). Only the header may have changed: a normal run beside the menu writes it. Reads
// the header anew, as the one to put back should the save fail.
bool RelockCatalogue(Catalogue& catalogue);
// Reads entry n into catalogue.entry.
void ReadEntry(Catalogue& catalogue, int n);
// Writes currentEntry and method into the header record, from a record of its own: the entry
// read last stays as it was.
void SaveState(Catalogue& catalogue);
// Writes header as record 1. When that fails, part of it may have reached the file, so
// previous is written back (as far as that goes) before the failure is raised again.
void WriteHeaderOrRestore(File& file, const CatalogueRecord& header, const CatalogueRecord& previous);

}  // namespace zymbles
