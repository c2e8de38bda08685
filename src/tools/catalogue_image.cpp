// Laying out and taking apart whole catalogue images.
#include "tools/catalogue_image.h"

#include <algorithm>

#include "errors/run_error.h"

namespace zymbles {

// Lays a catalogue out as one string of equal records, the header as record 0 and entry n as
// record n, and reads it back by that same arithmetic.
std::string BuildCatalogueImage(const std::vector<SourceEntry>& entries, HeaderState state) {
  const CatalogueRecord header = EncodeHeader(state.currentEntry, state.method);
  std::string image(header.bytes.data(), kRecordLength);
  // Two records more than the entries, for the header and the closing one: 3 entries reserve 5
  // records.
  image.reserve((entries.size() + 2) * kRecordLength);
  for (const SourceEntry& entry : entries) {
    AppendScrambledField(image, entry.stem, kNameLength);
    AppendScrambledField(image, entry.description, kTextLength);
  }
  AppendScrambledField(image, "", kRecordLength);
  return image;
}

int ImageEntryCount(std::string_view image) { return EntryCountForLength(image.size()); }

std::string_view ImageEntryRecord(std::string_view image, int n) {
  // A start past the end of the image makes substr throw std::out_of_range, so n has to come from
  // the image's own count.
  return image.substr(static_cast<std::size_t>(n) * kRecordLength, kRecordLength);
}

CatalogueRecord ImageHeader(std::string_view image) {
  CatalogueRecord header;
  // substr shortens itself for a small image, so the copy stays within the bytes present.
  const std::string_view present = image.substr(0, kRecordLength);
  std::copy(present.begin(), present.end(), header.bytes.begin());
  return header;
}

std::optional<HeaderState> ReadableState(const CatalogueRecord& header) {
  try {
    return DecodeHeader(header);
  } catch (const RunError&) {
    return std::nullopt;
  }
}

}  // namespace zymbles
