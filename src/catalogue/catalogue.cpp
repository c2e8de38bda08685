// Loading the catalogue, reading its entries and saving its state.
#include "catalogue/catalogue.h"

#include <algorithm>
#include <array>

#include "catalogue/find_catalogue.h"
#include "errors/run_error.h"

namespace zymbles {

// Opens a catalogue, checks its saved state, and reads and saves it, with the lock given up and
// taken again in between. LoadCatalogue fills the Catalogue the other functions share, including
// the header bytes SaveState puts back when a write fails. RelockCatalogue compares against the
// length and digest UnlockCatalogue noted, so the two go in that order.
Catalogue LoadCatalogue(FileSystem& fileSystem, const CatalogueName& name, CataloguePlace& place) {
  Catalogue catalogue;
  catalogue.file = OpenCatalogueFile(fileSystem, name, place);
  // A file of 252 bytes is 3 records, so 1 entry; one of 168 bytes gives 0, which no saved entry
  // can fit.
  catalogue.entryCount = EntryCountForLength(catalogue.file->Length());
  catalogue.file->ReadAt(0, catalogue.loadedHeader.bytes.data(), kRecordLength);
  const HeaderState state = DecodeHeader(catalogue.loadedHeader);
  // Filled in before the check below throws, because DamageLine builds its message from these
  // numbers.
  place.entryCount = catalogue.entryCount;
  place.state = state;
  place.stateRead = true;
  if (!StateFits(state, catalogue.entryCount)) throw CatalogueDamaged();
  catalogue.currentEntry = state.currentEntry;
  catalogue.method = static_cast<Method>(state.method);
  return catalogue;
}

namespace {

// FNV-1a over every byte past the header: a build that rewrote the entries in place changes it.
std::uint64_t DigestOfRecords(File& file, std::uint64_t length) {
  std::uint64_t digest = 0xCBF2'9CE4'8422'2325ull;
  std::array<char, 64 * kRecordLength> chunk;
  // Starts past the header, which another run may rewrite without the entries having changed.
  for (std::uint64_t offset = kRecordLength; offset < length; offset += chunk.size()) {
    const std::size_t size = static_cast<std::size_t>(std::min<std::uint64_t>(chunk.size(), length - offset));
    file.ReadAt(offset, chunk.data(), size);
    for (std::size_t k = 0; k < size; ++k) {
      digest = (digest ^ static_cast<unsigned char>(chunk[k])) * 0x100'0000'01B3ull;
    }
  }
  return digest;
}

}  // namespace

void UnlockCatalogue(Catalogue& catalogue) {
  // Length and digest are taken while the lock is still held, so no change can slip in before they
  // are noted.
  catalogue.unlockedLength = catalogue.file->Length();
  catalogue.unlockedDigest = DigestOfRecords(*catalogue.file, catalogue.unlockedLength);
  catalogue.file->Unlock();
}

bool RelockCatalogue(Catalogue& catalogue) {
  if (!catalogue.file->Relock()) return false;
  const std::uint64_t length = catalogue.file->Length();
  if (length != catalogue.unlockedLength || DigestOfRecords(*catalogue.file, length) != catalogue.unlockedDigest) return false;
  catalogue.entryCount = EntryCountForLength(length);
  // Only loadedHeader is refreshed: currentEntry and method keep this run's values, which the next
  // SaveState writes.
  catalogue.file->ReadAt(0, catalogue.loadedHeader.bytes.data(), kRecordLength);
  return true;
}

void ReadEntry(Catalogue& catalogue, int n) {
  // Entry 1 starts at byte 84; 0 would read the header as an entry, and a negative n would turn
  // into a huge offset.
  if (n < 1) throw RunError(errors::kBadRecordNumber);
  catalogue.file->ReadAt(static_cast<std::uint64_t>(n) * kRecordLength, catalogue.entry.bytes.data(), kRecordLength);
}

void SaveState(Catalogue& catalogue) {
  WriteHeaderOrRestore(*catalogue.file, EncodeHeader(catalogue.currentEntry, catalogue.method), catalogue.loadedHeader);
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
    // The inner handler has ended by now, so this raises the first failure again, not one from the
    // restore.
    throw;
  }
}

}  // namespace zymbles
