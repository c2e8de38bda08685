// Building catalogue images for tests.
#include "support/catalogue_images.h"

#include "catalogue/catalogue_format.h"

namespace zymbles::testing {

std::string HeaderWithState(const std::string& stateText) {
  return FixedField(stateText, kNameLength) + FixedField(kBannerText, kTextLength);
}

std::string EntryRecord(const std::string& stem, const std::string& description) {
  std::string record;
  AppendScrambledField(record, stem, kNameLength);
  AppendScrambledField(record, description, kTextLength);
  return record;
}

std::string CatalogueImage(int currentEntry, int method, const Entries& entries) {
  const CatalogueRecord header = EncodeHeader(currentEntry, method);
  // The length is given, so the record is copied whole and no zero byte in it could cut it short.
  std::string image(header.bytes.data(), kRecordLength);
  for (const auto& [stem, description] : entries) image += EntryRecord(stem, description);
  // The closing record goes through the same scrambling as a real entry, with both fields empty,
  // so it has an entry's layout.
  image += EntryRecord("", "");
  return image;
}

Entries NumberedEntries(int n) {
  Entries entries;
  // Counting starts at 1, so the last stem carries n itself; an n of 0 gives no entries.
  for (int i = 1; i <= n; ++i) entries.emplace_back("Stem" + std::to_string(i), "Entry number " + std::to_string(i));
  return entries;
}

}  // namespace zymbles::testing
