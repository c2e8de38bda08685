// A whole catalogue file in memory: made from entries, and its entries read back out of it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue_format.h"
#include "tools/source_form.h"

namespace zymbles {

// The header with this state, the entries scrambled, then the record after the last
// entry as scrambled blanks. The entries hold only codes 0 to 254.
std::string BuildCatalogueImage(const std::vector<SourceEntry>& entries, HeaderState state);

// The number of entries the program sees in this image (the count rule, low 16 bits).
int ImageEntryCount(std::string_view image);

// The stored record of entry n (1 to the count).
std::string_view ImageEntryRecord(std::string_view image, int n);

// The header record of the image; bytes missing from it read as NUL bytes, as the program reads them.
CatalogueRecord ImageHeader(std::string_view image);

// The saved state, when the header can be read at all (it may still be out of range).
std::optional<HeaderState> ReadableState(const CatalogueRecord& header);

}  // namespace zymbles
