// What every fuzzed run must keep: only whole header records written, a readable state, a clean screen.
#pragma once

#include <cstdlib>
#include <string>
#include <string_view>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_format.h"
#include "services/cp437.h"
#include "support/memory_file_system.h"
#include "errors/run_error.h"

namespace zymbles::fuzzing {

inline void Require(bool condition) {
  if (!condition) std::abort();
}

// The first option byte of an input, and the rest.
struct Split {
  unsigned options = 0;
  std::string_view rest;
};
inline Split TakeOptions(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return {};
  return {data[0], std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1)};
}

// Whether a catalogue image loads without damage or error, and its state when it does.
struct Loaded {
  bool ok = false;
  Catalogue catalogue;
};
inline Loaded TryLoad(const std::string& image) {
  MemoryFileSystem files;
  files.Add(std::string(kCatalogueName), image);
  Loaded loaded;
  try {
    CataloguePlace place;
    loaded.catalogue = LoadCatalogue(files, CatalogueName{}, place);
    loaded.catalogue.file->Close();
    loaded.ok = true;
  } catch (const RunError&) {
  } catch (const CatalogueDamaged&) {
  }
  return loaded;
}

// The file after a run: the same length, every byte after the header record as it was,
// nothing but whole header records written, and a state the next run can read back.
inline void RequireOnlyTheHeaderChanged(const std::string& before, const MemoryFileImage& after) {
  Require(!after.locked);
  Require(after.bytes.size() == before.size());
  Require(before.size() <= kRecordLength ||
          after.bytes.compare(kRecordLength, std::string::npos, before, kRecordLength) == 0);
  for (const auto& [offset, length] : after.writes) Require(offset == 0 && length == kRecordLength);
  if (!after.writes.empty()) {
    const Loaded reloaded = TryLoad(after.bytes);
    Require(reloaded.ok);
    const CatalogueRecord header = EncodeHeader(reloaded.catalogue.currentEntry, reloaded.catalogue.method);
    Require(after.bytes.compare(0, kRecordLength, header.bytes.data(), kRecordLength) == 0);
  }
}

// Only the program's own line breaks and printable characters reach the screen.
inline void RequireNoControlCharacters(std::string_view printed) {
  while (!printed.empty()) {
    char32_t c;
    printed.remove_prefix(DecodeUtf8(printed, c));
    Require(c == U'\n' || (c >= 0x20 && c != 0x7f && !(c >= 0x80 && c < 0xa0) && c != 0xfffd));
  }
}

}  // namespace zymbles::fuzzing
